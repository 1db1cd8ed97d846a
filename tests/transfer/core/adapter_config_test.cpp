/*
 * Tests the parsing and loading of a single adapter configuration file, and the choice of the
 * per-user path. ParseAdapterConfig takes text plus a name used in messages. LoadAdapterConfig
 * reads a path and turns every failure into a problem rather than an error. AdapterConfigPath
 * builds the per-user location from a config-home value and a home value. A bad line never stops
 * parsing: it is reported with its line number while the good lines are kept.
 */
#include "transfer/hid/adapter_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fadewise {
namespace {

TEST(AdapterConfigTest, ReadsGoodLinesAndNamesEveryBadOne) {
    const std::string text =
        "# comment\n"
        "1234 5678 A\n"
        "   \n"
        "0x1234 0X567a c   # trailing comment\r\n"
        "1234:9abc D\n"
        "1234 5678\n"
        "12345 5678 A\n"
        "1234 zz A\n"
        "1234 5679 E\n"
        "0000 0001 A\n"
        "1234 5678 B\n"
        "\x01\xff 1 A\n"
        "1234 abcd a2";
    const AdapterConfig config = ParseAdapterConfig(text, "adapters.conf");
    // The four entries are 1234:5678 A, 1234:567a c, 1234:9abc D and 1234:abcd a2, in file order.
    ASSERT_EQ(config.entries.size(), 4u);
    EXPECT_EQ(config.entries[0].vendorId, 0x1234);
    EXPECT_EQ(config.entries[0].productId, 0x5678);
    // The model is looked up from the letter, and lower-case letters such as c and a2 are
    // accepted.
    EXPECT_EQ(config.entries[0].model->productId, kProductBridgeletA);
    EXPECT_EQ(config.entries[0].line, 2);
    EXPECT_EQ(config.entries[1].productId, 0x567A);
    EXPECT_EQ(config.entries[1].model->productId, kProductBridgeletC);
    EXPECT_EQ(config.entries[2].productId, 0x9ABC);
    EXPECT_EQ(config.entries[2].model->productId, kProductBridgeletD);
    EXPECT_EQ(config.entries[3].model->productId, kProductBridgeletA2);

    const std::vector<std::pair<int, std::string>> expected = {
        {6, "2 fields instead of 3"},
        {7, "vendor id \"12345\""},
        {8, "product id \"zz\""},
        {9, "unknown model \"E\""},
        {10, "would match every HID device"},
        {11, "already given on line 2"},
        {12, "vendor id \"??\""},
    };
    ASSERT_EQ(config.problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& problem = config.problems[i];
        // Each problem is matched on its prefix plus a key substring, so the rest of the wording
        // may change.
        EXPECT_TRUE(problem.starts_with("adapters.conf line " + std::to_string(expected[i].first) + ": ")) << problem;
        EXPECT_NE(problem.find(expected[i].second), std::string::npos) << problem;
    }
}

TEST(AdapterConfigTest, PathFollowsXdgConfigHomeThenHome) {
    // An absolute config home is used as the base, with fadewise/adapters.conf appended.
    EXPECT_EQ(AdapterConfigPath("/x/cfg", "/home/u"), "/x/cfg/fadewise/adapters.conf");
    // A relative, empty or null config home is ignored in favour of home/.config, and with no home
    // either the result is empty.
    EXPECT_EQ(AdapterConfigPath("relative", "/home/u"), "/home/u/.config/fadewise/adapters.conf");
    EXPECT_EQ(AdapterConfigPath("", "/home/u"), "/home/u/.config/fadewise/adapters.conf");
    EXPECT_EQ(AdapterConfigPath(nullptr, "/home/u"), "/home/u/.config/fadewise/adapters.conf");
    EXPECT_EQ(AdapterConfigPath(nullptr, nullptr), "");
}

TEST(AdapterConfigTest, MissingFileSaysWhereItIsExpected) {
    const std::string path = "/nonexistent/fadewise/adapters.conf";
    // A missing file gives one problem naming the path, and no entries.
    const AdapterConfig config = LoadAdapterConfig(path);
    EXPECT_TRUE(config.entries.empty());
    ASSERT_EQ(config.problems.size(), 1u);
    EXPECT_NE(config.problems[0].find(path), std::string::npos);
}

TEST(AdapterConfigTest, AFifoOrFolderIsRefusedAtOnceWithAWarning) {
    // Reading a FIFO nobody writes would wait for ever, at the editor's start.
    std::string dir = (std::filesystem::temp_directory_path() / "fadewise-conf-XXXXXX").string();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    const std::string fifo = dir + "/adapters.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The FIFO and the folder itself are each loaded, and both must be refused before any read;
    // otherwise the FIFO case would hang the test.
    for (const std::string& path : {fifo, dir}) {
        const AdapterConfig config = LoadAdapterConfig(path);
        EXPECT_TRUE(config.entries.empty());
        ASSERT_EQ(config.problems.size(), 1u) << path;
        EXPECT_NE(config.problems[0].find("not a regular file"), std::string::npos) << config.problems[0];
    }
    std::filesystem::remove_all(dir);
}

TEST(AdapterConfigTest, ShippedExampleHasNoActiveLines) {
    // FADEWISE_TEST_SOURCE_DIR is a macro from the build, giving the source root. The shipped
    // example must parse to no entries and no problems.
    const AdapterConfig config =
        LoadAdapterConfig(std::string(FADEWISE_TEST_SOURCE_DIR) + "/resources/adapters.conf.example");
    EXPECT_TRUE(config.entries.empty());
    EXPECT_TRUE(config.problems.empty());
}

}  // namespace
}  // namespace fadewise
