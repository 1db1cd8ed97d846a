// fadewise-cli render, run as a user would run it.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path& path) {
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("FADEWISE_BIN_DIR");
        const char* src = std::getenv("FADEWISE_SOURCE_DIR");
        if (!bin || !src) GTEST_SKIP() << "run through ctest";
        cli_ = fs::path(bin) / "fadewise-cli";
        example_ = fs::path(src) / "examples" / "worked-example.seq";
        dir_ = fs::temp_directory_path() / ("fadewise-render-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        out_ = dir_ / "graph.png";
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Exit code of the CLI; the platform variable is left unset so that the
    // command has to choose the offscreen platform itself.
    int Run(const std::string& args) {
        std::string command = "env -u QT_QPA_PLATFORM ";
        command += Quote(cli_);
        command += " render ";
        command += args;
        command += " 2>";
        command += Quote(dir_ / "stderr");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Stderr() const {
        std::ifstream in(dir_ / "stderr");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Example() const { return Quote(example_); }
    std::string Out() const { return Quote(out_); }

    fs::path cli_, example_, dir_, out_;
};

// Anti-aliasing spreads a vertex over its neighbours: true when a pixel of
// exactly this colour lies within two pixels of (x, y).
bool ColourNear(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour) return true;
    return false;
}

TEST_F(RenderCommand, DrawsTheShownPartOfTheGraph) {
    ASSERT_EQ(Run(Example() + " -o " + Out()), 0) << Stderr();
    QImage image(QString::fromStdString(out_.string()));
    ASSERT_EQ(image.size(), QSize(860, 245));
    // Channel 1 peaks at 100 % after 1 s: (440, 30) at width 900; channel 4
    // ends at 50 % after 2 s, the longest, at (850, 135).
    EXPECT_TRUE(ColourNear(image, 440, 30, qRgb(255, 0, 0)));
    EXPECT_EQ(image.pixel(700, 60), qRgb(255, 255, 255));
    EXPECT_EQ(Stderr(), "");

    ASSERT_EQ(Run(Example() + " -o " + Out() +
                  " --width 300 --active 4 --background 102030 --color 1=00ff00 --markers 1,4 --markpoints"
                  " --select 1:0 --select 4:0"),
              0)
        << Stderr();
    image.load(QString::fromStdString(out_.string()));
    ASSERT_EQ(image.size(), QSize(260, 245));
    EXPECT_EQ(image.pixel(200, 200), qRgb(0x10, 0x20, 0x30));
    // Width 300: scale 55, channel 1's peak at (140, 30), its selected
    // markpoint filled in the new colour.
    EXPECT_EQ(image.pixel(140, 29), qRgb(0, 255, 0));
}

TEST_F(RenderCommand, RefusesBadValuesWithoutWritingAnything) {
    const std::string options[] = {
        "--width 40",       "--width 99999",     "--active 0",          "--active 5",
        "--markers 1,x",    "--markers 5",       "--select 1",          "--select 1:-1",
        "--select 9:0",     "--select 1:2",      "--background 12345",  "--background zz0000",
        "--color 1=GG0000", "--color 0=ff0000",  "--color ff0000",      "--width abc",
    };
    for (const std::string& option : options) {
        EXPECT_EQ(Run(Example() + " -o " + Out() + " " + option), 2) << option;
        EXPECT_FALSE(fs::exists(out_)) << option;
        EXPECT_NE(Stderr(), "") << option;
    }
}

TEST_F(RenderCommand, FailuresLeaveAnExistingOutputAlone) {
    { std::ofstream(out_) << "old"; }
    auto kept = [this] {
        std::ifstream in(out_);
        std::string text;
        in >> text;
        return text;
    };
    EXPECT_EQ(Run(Quote(dir_ / "missing.seq") + " -o " + Out()), 1);
    EXPECT_NE(Stderr().find("missing.seq"), std::string::npos) << Stderr();
    EXPECT_EQ(kept(), "old");

    // More items than the chip takes: the file is refused whole.
    std::string items;
    for (int i = 0; i < 82; ++i) items += i ? ":1000;50" : "1000;50";
    { std::ofstream(dir_ / "big.seq") << "#Sync=0\r\n#Loops=0:0:0:0\r\n#Channel1=" << items
                                      << "\r\n#Channel2=\r\n#Channel3=\r\n#Channel4=\r\n#End"; }
    EXPECT_EQ(Run(Quote(dir_ / "big.seq") + " -o " + Out()), 1);
    EXPECT_EQ(kept(), "old");

    EXPECT_EQ(Run(Example() + " -o " + Quote(dir_ / "no" / "such" / "dir.png")), 1);
    EXPECT_NE(Stderr(), "");
}

}  // namespace
