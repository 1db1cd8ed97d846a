// fadewise-cli's outputs: where its bytes go, what its messages show of
// file names and arguments, and that a failure to write is never an exit 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// exit stays -1 when the child did not exit normally. out stays empty when standard output went to
// a path the caller gave.
struct Outcome {
    int exit = -1;
    std::string out;
    std::string err;
};

// This reads the whole file as bytes. A file that cannot be opened gives an empty string, because
// the failed stream yields no characters.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CliOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so pattern holds the created directory's
        // name afterwards.
        std::string pattern = (fs::temp_directory_path() / "fadewise-cli-out-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The fixture file has CRLF line ends and items in channels 1 and 4. The export, show,
        // image and normalize tests read it.
        std::ofstream(dir_ / "ex.seq", std::ios::binary)
            << "#Sync=1008\r\n#Loops=3:0:0:1\r\n#Channel1=1000;100:500;0\r\n#Channel2=\r\n#Channel3=\r\n"
               "#Channel4=2000;50\r\n#End";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the CLI with its arguments as bytes (no shell in between) and
    // standard output sent to `stdoutPath`, or captured when empty.
    Outcome Run(const std::vector<std::string>& args, const std::string& stdoutPath = {}) const {
        // Without a given path, stdout still goes to a file under the temporary directory, and
        // that file is read back after the child ends.
        const std::string outPath = stdoutPath.empty() ? Path("stdout") : stdoutPath;
        const pid_t child = ::fork();
        // In the child, the opened files replace descriptors 0, 1 and 2 before exec, so the CLI
        // inherits them.
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = ::open("/dev/null", O_RDONLY);
            // Codes 126 and 127 mark a failure of the harness itself, from opening a file or from
            // execv, so they are not mistaken for the CLI's own exit codes.
            if (out < 0 || err < 0 || in < 0) ::_exit(126);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::dup2(in, 0);
            // argv[0] is the CLI path taken from FADEWISE_TEST_CLI. The const_casts are needed
            // because execv takes char* const[], and the strings live in the child's copy of args
            // until exec.
            std::vector<char*> argv{const_cast<char*>(FADEWISE_TEST_CLI)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // Before exec, XDG_CONFIG_HOME is pointed into the temporary directory, so any
            // configuration found through that variable stays inside the test.
            argv.push_back(nullptr);
            ::setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome o;
        // A child killed by a signal reports -1, which differs from every expected code.
        o.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (stdoutPath.empty()) o.out = Contents(Path("stdout"));
        o.err = Contents(Path("stderr"));
        return o;
    }

    fs::path dir_;
};

TEST_F(CliOutputTest, AnOutputThatCannotBeWrittenIsAFailure) {
    const std::string sim = "--simulate=A:50";
    const std::vector<std::vector<std::string>> commands = {
        {"image", Path("ex.seq")}, {"show", Path("ex.seq")}, {"scan", sim}, {"adapters", sim},
        {"export", Path("ex.seq"), "-o", "-"},
    };
    for (const auto& args : commands) {
        // On Linux every write to /dev/full fails with ENOSPC. Each command must therefore exit 1
        // and explain itself with the prefixed message, even after its other work succeeded.
        const Outcome o = Run(args, "/dev/full");
        EXPECT_EQ(o.exit, 1) << args[0] << ": " << o.err;
        EXPECT_NE(o.err.find("fadewise-cli: "), std::string::npos) << args[0];
    }
}

TEST_F(CliOutputTest, DashIsStandardOutputAndDevicesAreWrittenThrough) {
    Outcome o = Run({"export", Path("ex.seq"), "-o", "-"});
    EXPECT_EQ(o.exit, 0) << o.err;
    // The exact byte count and the leading bytes are checked, and no file literally named "-" may
    // appear.
    EXPECT_EQ(o.out.size(), 1020u);
    EXPECT_TRUE(o.out.starts_with("08\r\n10\r\n"));
    EXPECT_FALSE(fs::exists(Path("-")));
    // normalize of this file is expected to reproduce its bytes exactly, written through the
    // /dev/stdout device path.
    o = Run({"normalize", Path("ex.seq"), "-o", "/dev/stdout"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_EQ(o.out, Contents(Path("ex.seq")));
    o = Run({"export", Path("ex.seq"), "-o", "/dev/null"});
    EXPECT_EQ(o.exit, 0) << o.err;
    // /dev/null must still be a character device afterwards, not replaced by a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(CliOutputTest, NonRegularInputsAreRefusedAtOnce) {
    // A FIFO with no writer would block an open for reading, so the test would hang unless the CLI
    // refuses before reading. A directory must be refused too.
    ASSERT_EQ(::mkfifo(Path("pipe.seq").c_str(), 0600), 0);
    for (const std::string& input : {Path("pipe.seq"), dir_.string()}) {
        const Outcome o = Run({"show", input});
        EXPECT_EQ(o.exit, 1);
        EXPECT_NE(o.err.find("not a regular file"), std::string::npos) << o.err;
    }
}

TEST_F(CliOutputTest, AFileWithoutItemsHasNoImage) {
    // This file has LF line ends and a channel with no items.
    std::ofstream(dir_ / "empty.seq") << "#Sync=0000\n#Channel1=\n";
    const Outcome o = Run({"image", Path("empty.seq")});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("No sequence created"), std::string::npos) << o.err;
}

TEST_F(CliOutputTest, MessagesEscapeControlCharactersAndCutLongArguments) {
    // A file name holding an escape sequence and a byte that is not UTF-8.
    const std::string odd = Path("odd\x1b[2J\xff.seq");
    Outcome o = Run({"show", odd});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << o.err;
    // The control byte and the non-UTF-8 byte must appear as \x escapes in plain text.
    EXPECT_NE(o.err.find("odd\\x1b[2J\\xff.seq"), std::string::npos) << o.err;

    // The long argument goes through three routes: a separate value, the '=' form, and an unknown
    // option name. Each must be a usage error (exit 2).
    const std::string longAddress(300, 'z');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"scan", "--simulate=A:50", "--address", longAddress},
          std::vector<std::string>{"scan", "--simulate=A:50", "--address=" + longAddress},
          std::vector<std::string>{"scan", "--bogus-" + longAddress}}) {
        o = Run(args);
        EXPECT_EQ(o.exit, 2) << o.err;
        // No run of 201 'z's may appear, but 190 followed by "..." must, so the shown part is cut
        // to 190–200 characters and ends with an ellipsis.
        EXPECT_EQ(o.err.find(longAddress.substr(0, 201)), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(std::string(190, 'z') + "..."), std::string::npos) << o.err;
    }
}

TEST_F(CliOutputTest, TraceIsCheckedBeforeAnyTraffic) {
    // An empty trace path is a usage error, exit 2, while an unwritable path below is a runtime
    // failure, exit 1.
    Outcome o = Run({"scan", "--simulate=A:50", "--trace", ""});
    EXPECT_EQ(o.exit, 2) << o.err;
    // Nothing of the scan happens when the trace cannot be written.
    o = Run({"scan", "--simulate=A:50", "--trace", Path("missing/trace.txt")});
    EXPECT_EQ(o.exit, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("trace.txt"), std::string::npos) << o.err;
    // "-" sends the trace to stdout, interleaved with the scan's own result lines.
    o = Run({"scan", "--simulate=A:50", "--trace", "-"});
    EXPECT_EQ(o.exit, 0) << o.err;
    EXPECT_NE(o.out.find("50 (8bit: A0)\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("write pipe=1 "), std::string::npos) << o.out;
}

TEST_F(CliOutputTest, AScanCutShortFailsAndSaysWhy) {
    for (const char* command : {"scan", "start"}) {
        // Both commands must fail with exit 1, print nothing on stdout, and name the stopping
        // address and the cause on stderr.
        const Outcome o = Run({command, "--simulate=A:50", "--sim-fault=unplug@20"});
        EXPECT_EQ(o.exit, 1) << command;
        EXPECT_EQ(o.out, "") << command;
        EXPECT_NE(o.err.find("Bus scan stopped at address 0x"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("unplugged"), std::string::npos) << o.err;
    }
}

}  // namespace
