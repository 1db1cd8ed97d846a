// fadewise-cli's device commands, run as a user would run them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the exit code, or -1 when the shell did not exit normally, plus everything the command
// wrote to stdout and stderr.
struct CliRun {
    int exit = -1;
    std::string out;
    std::string err;
};

// Wraps s in single quotes for the shell and writes each embedded quote as '\'' (close, escaped
// quote, reopen). A path like it's becomes 'it'\''s' and reaches the command as one unchanged
// argument.
std::string Quote(const std::string& s) {
    std::string q(1, '\'');
    for (char c : s) {
        if (c == '\'') q.append("'\\''");
        else q.push_back(c);
    }
    q.push_back('\'');
    return q;
}

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DeviceCliTest : public ::testing::Test {
protected:
    // Each test gets its own directory from mkdtemp, which fills in the XXXXXX in place.
    // FADEWISE_TEST_CLI is the CLI binary's path, defined at build time.
    void SetUp() override {
        char tmpl[] = "/tmp/fadewise-device-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        cli_ = FADEWISE_TEST_CLI;
        // The example sequence: 19-byte image.
        Write("ex.seq",
              "#Sync=1008\r\n#Loops=3:0:0:1\r\n#Channel1=1000;100:500;0\r\n#Channel2=\r\n#Channel3=\r\n"
              "#Channel4=2000;50\r\n#End");
        // A sequence with every channel empty, which write refuses with "No sequence created".
        Write("empty.seq", "#Sync=0000\r\n#Loops=0:0:0:0\r\n#Channel1=\r\n#Channel2=\r\n#Channel3=\r\n#Channel4=\r\n#End");
    }
    // Removes the directory together with its config, outputs and trace.
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Runs the CLI through std::system with XDG_CONFIG_HOME pointed into the test directory, so
    // that directory stands in as the user's configuration. env is spliced in unquoted and may add
    // further assignments. Output goes to two files that are read back afterwards, and stdin is
    // /dev/null so no command can wait for input.
    CliRun Cli(const std::vector<std::string>& args, const std::string& env = "") {
        std::string command = "env XDG_CONFIG_HOME=";
        command.append(Quote(Path("config"))).append(" ").append(env).append(" ").append(Quote(cli_.string()));
        for (const auto& a : args) command.append(" ").append(Quote(a));
        command.append(" >").append(Quote(Path("stdout"))).append(" 2>").append(Quote(Path("stderr")));
        command.append(" </dev/null");
        const int status = std::system(command.c_str());
        CliRun run;
        // WIFEXITED is false when the command ended by a signal, for example.
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = Slurp(dir_ / "stdout");
        run.err = Slurp(dir_ / "stderr");
        return run;
    }

    fs::path dir_;
    fs::path cli_;
};

// Only A and D are listed, ordered by text; D's serial ends in 01 and A's in 02, and B:50 gives no
// adapter, as the B-only failure case below also shows.
TEST_F(DeviceCliTest, AdaptersAreListedSortedByText) {
    const CliRun run = Cli({"adapters", "--simulate", "D:50", "--simulate", "A:50", "--simulate", "B:50"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, "Bridgelet-A SN: SIM02A\nBridgelet-D SN: SIM01D\n");
}

TEST_F(DeviceCliTest, ScanShowsAddressEntriesAsTheDialogDoes) {
    // Found addresses print in ascending order with their 8-bit form, twice the 7-bit value, so
    // 0x50 shows A0.
    CliRun run = Cli({"scan", "--simulate", "A:51,50"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, "50 (8bit: A0)\n51 (8bit: A2)\n");
    // --adapter 2 counts in the sorted list A, C, so the C adapter with its chip at 7F is scanned.
    run = Cli({"scan", "--simulate", "A:51", "--simulate", "C:7f", "--adapter", "2"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, "7F\n");
    // An adapter without chips makes scan exit 1.
    run = Cli({"scan", "--simulate", "A"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("Error, No I2C-Device found."), std::string::npos);
}

TEST_F(DeviceCliTest, WritePrintsThePorcelainLogAndTheTrace) {
    // --porcelain prints each log line as a number, a tab and the text; --trace writes every
    // report exchanged to a file.
    const CliRun run = Cli({"write", Path("ex.seq"), "--simulate", "A:50", "--porcelain", "--trace", Path("trace")});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::vector<std::string> log;
    for (std::string line; std::getline(lines, line);) log.push_back(line);
    // 19 bytes are four full chunks and one of three bytes, with three log lines per chunk.
    ASSERT_EQ(log.size(), 15u);  // 19 bytes: five chunks
    EXPECT_EQ(log[0], "0\tWrite -> 08 10 03 00 ; Checksum: E4");
    EXPECT_EQ(log[1], "51200\tCheck <- 03 02 04 E4 ; Checksum: E4; Datacount: 4/19");
    EXPECT_EQ(log[2], "0\t");
    EXPECT_EQ(log[12], "0\tWrite -> FF C8 70 ; Checksum: F8");
    EXPECT_EQ(log[13], "51200\tCheck <- 03 02 13 F8 ; Checksum: F8; Datacount: 19/19");

    const std::string trace = Slurp(dir_ / "trace");
    // The trace opens with the mode-on report and ends with the transfer close and its 8-byte
    // reply.
    EXPECT_TRUE(trace.starts_with("write pipe=1 01 01 00 00 00 00 00 00\n"));
    EXPECT_NE(trace.find("write pipe=1 02 C6 A0 0F 08 10 03 00\nread pipe=1 n=8 02 06 00 00 00 00 00 00\n"),
              std::string::npos);
    EXPECT_TRUE(trace.ends_with("write pipe=1 02 C3 A0 0C 00 00 00 00\nread pipe=1 n=8 02 03 00 00 00 00 00 00\n"));
}

TEST_F(DeviceCliTest, FailuresExitWithOneAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string stdoutPart;
        std::string stderrPart;
    };
    // Chip and transfer faults show their log line on stdout. Two chips without --address, an
    // empty or missing sequence file, and an --adapter beyond the count fail before any log line.
    const std::vector<Case> cases = {
        {{"write", Path("ex.seq"), "--simulate", "A:50", "--sim-fault", "nack@2"}, "I2C Transfer Error\n",
         "I2C Transfer Error"},
        {{"write", Path("ex.seq"), "--simulate", "A:50", "--sim-fault", "noreply@1"}, "Check <- no reply\n",
         "Check <- no reply"},
        {{"write", Path("ex.seq"), "--simulate", "A:50", "--sim-fault", "silent"}, "No answer from the chip\n",
         "No answer from the chip"},
        {{"write", Path("ex.seq"), "--simulate", "A:50", "--sim-fault", "chip-error=2@5"},
         "Check <- 03 02 00 02\nNot enogth data transfered\n", "chip reported an error"},
        {{"write", Path("ex.seq"), "--simulate", "A:50,51"}, "", "several I2C devices found (50, 51)"},
        {{"write", Path("ex.seq"), "--simulate", "A:50", "--address", "51"}, "No answer from the chip", ""},
        {{"write", Path("empty.seq"), "--simulate", "A:50"}, "", "No sequence created"},
        {{"write", Path("missing.seq"), "--simulate", "A:50"}, "", "missing.seq"},
        {{"start", "--simulate", "A:50", "--address", "50", "--sim-fault", "unplug@2"}, "I2C Transfer Error", "start failed"},
        {{"stop", "--simulate", "A:50", "--adapter", "2"}, "", "only 1 adapter(s) found"},
        {{"adapters", "--simulate", "B:50"}, "", "Please connect an Bridgelet device"},
    };
    // Each case needs exit 1 and both parts found; an empty part always matches, because find("")
    // returns 0.
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exit, 1) << c.args[0] << " " << c.stderrPart << "\n" << run.err;
        EXPECT_NE(run.out.find(c.stdoutPart), std::string::npos) << c.stdoutPart << " in " << run.out;
        EXPECT_NE(run.err.find(c.stderrPart), std::string::npos) << run.err;
    }
}

// Each bad option value must exit 2 with a message on stderr and nothing on stdout: model letter
// Q, address 80 or 0x80 beyond 7 bits, a fault without a position, a non-numeric latency, a fault
// without --simulate, adapter 0 or x, and write without a file.
TEST_F(DeviceCliTest, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"scan", "--simulate", "Q:50"},
        {"scan", "--simulate", "A:80"},
        {"start", "--simulate", "A:50", "--sim-fault", "nack"},
        {"start", "--simulate", "A:50", "--sim-latency", "soon"},
        {"start", "--sim-fault", "silent"},
        {"start", "--simulate", "A:50", "--address", "0x80"},
        {"start", "--simulate", "A:50", "--adapter", "0"},
        {"start", "--simulate", "A:50", "--adapter", "x"},
        {"write", "--simulate", "A:50"},
    };
    for (const auto& args : cases) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exit, 2) << args[1] << " " << args[2] << "\n" << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_EQ(run.out, "");
    }
}

// On a D adapter at 7F, start, stop and reset each succeed with no porcelain output.
TEST_F(DeviceCliTest, ChipCommandsSucceedQuietly) {
    for (const char* command : {"start", "stop", "reset"}) {
        const CliRun run = Cli({command, "--simulate", "D:7f", "--porcelain"});
        EXPECT_EQ(run.exit, 0) << command << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// The ROM store prints its two log lines, each with its leading number.
TEST_F(DeviceCliTest, RomWaitsAndReportsSuccess) {
    const CliRun run = Cli({"rom", "--simulate", "C:50", "--porcelain"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, "200\tWrite into ROM... Please wait\n51200\tWrite into ROM... Success\n");
}

// Without --simulate the adapters come from adapters.conf under XDG_CONFIG_HOME. The malformed
// second line is reported with its number, and the command exits 1 asking for an adapter.
TEST_F(DeviceCliTest, WithoutSimulateTheUsbBackendReadsTheUsersConfiguration) {
    fs::create_directories(dir_ / "config" / "fadewise");
    Write("config/fadewise/adapters.conf", "1234 5678 A\nthis is wrong\n");
    const CliRun run = Cli({"adapters"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("adapters.conf line 2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Please connect an Bridgelet device"), std::string::npos) << run.err;
}

// Vendor and product ids come out in lowercase hex. A colon separator and a trailing # comment are
// accepted, while the broken third line is only reported on stderr and the exit code stays 0.
TEST_F(DeviceCliTest, UdevRuleCoversEveryConfiguredAdapter) {
    fs::create_directories(dir_ / "config" / "fadewise");
    Write("config/fadewise/adapters.conf", "1234 5678 A\nABCD:00EF c  # the bench adapter\nbroken\n");
    const CliRun run = Cli({"udev-rule"});
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
              "# Bridgelet adapters for Fadewise: access for the user at the seat.\n"
              "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"1234\", ATTRS{idProduct}==\"5678\", TAG+=\"uaccess\"\n"
              "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"abcd\", ATTRS{idProduct}==\"00ef\", TAG+=\"uaccess\"\n");
    EXPECT_NE(run.err.find("adapters.conf line 3: "), std::string::npos) << run.err;
}

// Piped into tee, an empty rule file would grant nothing without a word:
// the command refuses and says where and how to configure an adapter.
TEST_F(DeviceCliTest, WithoutConfigurationUdevRuleAndAdaptersNameBothPlacesAndTheCommands) {
    // Both commands exit 1 with empty stdout and name the system-wide file, the per-user file and
    // the udev-rule command.
    for (const char* command : {"udev-rule", "adapters"}) {
        const CliRun run = Cli({command});
        EXPECT_EQ(run.exit, 1) << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_NE(run.err.find("/etc/fadewise/adapters.conf"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(Path("config") + "/fadewise/adapters.conf"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("fadewise-cli udev-rule | sudo tee /etc/udev/rules.d/70-fadewise.rules"),
                  std::string::npos)
            << run.err;
    }
}

// reset accepts a numeric --sim-latency of 1.
TEST_F(DeviceCliTest, SimulatedLatencyIsAccepted) {
    const CliRun run = Cli({"reset", "--simulate", "A:50", "--sim-latency", "1", "--address", "50"});
    EXPECT_EQ(run.exit, 0) << run.err;
}

}  // namespace
