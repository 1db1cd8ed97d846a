/*
 * Tests that adapter configuration is merged from a system file and a per-user file, and that udev
 * rules are written from a parsed configuration. The fixture makes a fresh folder with mkdtemp for
 * each test, points both places inside it and removes it afterwards, so files written by one test
 * never reach another. Pairs turns a loaded configuration into "vvvv:pppp model" strings, so a
 * whole result can be compared in one check.
 */
#include "transfer/hid/adapter_config_sources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "transfer/hid/udev_rule.h"

namespace fadewise {
namespace {

namespace fs = std::filesystem;

class AdapterConfigSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six trailing X characters in place, so the template must be a
        // writable array that ends in them.
        char tmpl[] = "/tmp/fadewise-config-sources-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Neither file exists yet; each test writes only the ones it needs, and that is how
        // missing files are exercised.
        places_ = {(dir_ / "etc.conf").string(), (dir_ / "user.conf").string()};
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    fs::path dir_;
    AdapterConfigPlaces places_;
};

std::vector<std::string> Pairs(const AdapterConfig& config) {
    std::vector<std::string> pairs;
    for (const AdapterConfigEntry& e : config.entries) {
        // For 16-bit ids, the text is two four-digit hex numbers, a colon, a space and the
        // terminator, which is 11 bytes; for example, 0x1111 and 0x0002 give "1111:0002 ".
        char ids[16];
        std::snprintf(ids, sizeof ids, "%04x:%04x ", e.vendorId, e.productId);
        // The name comes from the matched model, not from the letter in the file, so "A" shows as
        // "Bridgelet-A".
        pairs.push_back(ids + std::string(e.model->name));
    }
    return pairs;
}

TEST_F(AdapterConfigSourcesTest, UserFileAddsToTheSystemFileAndWinsForTheSamePair) {
    // The third line of the system file is malformed, but the good lines around it are still
    // taken.
    Write(places_.system, "1111 0001 A\n1111 0002 B\nbad line\n");
    Write(places_.user, "1111 0002 C\n2222 0003 D\n");
    const AdapterConfig config = LoadAdapterConfigs(places_);
    // The user's C takes the place of the system's B for 1111:0002, and the user's 2222:0003 is
    // added.
    EXPECT_EQ(Pairs(config),
              (std::vector<std::string>{"1111:0001 Bridgelet-A", "1111:0002 Bridgelet-C", "2222:0003 Bridgelet-D"}));
    ASSERT_EQ(config.problems.size(), 1u);
    EXPECT_TRUE(config.problems[0].starts_with(places_.system + " line 3: ")) << config.problems[0];
}

TEST_F(AdapterConfigSourcesTest, EitherFileAloneIsEnough) {
    Write(places_.system, "1111 0001 A\n");
    EXPECT_EQ(Pairs(LoadAdapterConfigs(places_)), (std::vector<std::string>{"1111:0001 Bridgelet-A"}));
    // Removing the system file and giving only the user file checks the other direction, and no
    // problem is raised for the missing system file.
    fs::remove(places_.system);
    Write(places_.user, "1111 0002 C\n");
    const AdapterConfig config = LoadAdapterConfigs(places_);
    EXPECT_EQ(Pairs(config), (std::vector<std::string>{"1111:0002 Bridgelet-C"}));
    EXPECT_TRUE(config.problems.empty());
}

// No files, only comments (as the package ships the system file), or no
// HOME: one problem that names both places and the set-up commands.
TEST_F(AdapterConfigSourcesTest, NothingConfiguredNamesBothPlacesAndTheCommands) {
    // The user path to look for is passed separately, because with an empty user place the message
    // shows the home-relative form with a tilde instead.
    const auto expectSetUpText = [&](const AdapterConfigPlaces& places, const std::string& userShown) {
        const AdapterConfig config = LoadAdapterConfigs(places);
        EXPECT_TRUE(config.entries.empty());
        ASSERT_EQ(config.problems.size(), 1u);
        const std::string& text = config.problems[0];
        EXPECT_NE(text.find(places.system), std::string::npos) << text;
        EXPECT_NE(text.find(userShown), std::string::npos) << text;
        EXPECT_NE(text.find("sudoedit " + places.system), std::string::npos) << text;
        EXPECT_NE(text.find("fadewise-cli udev-rule | sudo tee /etc/udev/rules.d/70-fadewise.rules"),
                  std::string::npos)
            << text;
    };
    expectSetUpText(places_, places_.user);
    // A file that holds only a commented-out pair counts as unconfigured, just like a missing
    // file.
    Write(places_.system, "# 1234 5678 A\n");
    expectSetUpText(places_, places_.user);
    expectSetUpText({places_.system, ""}, "~/.config/fadewise/adapters.conf");
}

TEST_F(AdapterConfigSourcesTest, SystemFileLivesInTheInstallationsConfigurationFolder) {
    // Only the ending is checked, because the folder before it depends on the installation.
    EXPECT_TRUE(DefaultAdapterConfigPlaces().system.ends_with("/fadewise/adapters.conf"));
}

TEST(UdevRuleTest, OneTaggedLinePerPairInLowerCaseHex) {
    // The parser accepts upper-case hex and 0x prefixes, and the rules print each id as four
    // lower-case digits: ABCD becomes abcd and 0x1 becomes 0001. The model letter does not appear
    // in the rules.
    AdapterConfig config = ParseAdapterConfig("ABCD 00ef A\n0x1 0x2 D\n", "test");
    EXPECT_EQ(FormatUdevRules(config),
              "# Bridgelet adapters for Fadewise: access for the user at the seat.\n"
              "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"abcd\", ATTRS{idProduct}==\"00ef\", TAG+=\"uaccess\"\n"
              "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"0001\", ATTRS{idProduct}==\"0002\", TAG+=\"uaccess\"\n");
}

}  // namespace
}  // namespace fadewise
