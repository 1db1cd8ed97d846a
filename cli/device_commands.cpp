// The device commands: adapters, scan, write, rom, start, stop and reset.
// They drive the same ChipLink and I2cPort as the transfer dialog, over the
// simulated backend (--simulate) or the USB HID backend.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "editor/sequence.h"
#include "files/atomic_file.h"
#include "files/safe_text.h"
#include "files/sequence_file.h"
#include "files/image_time_warning.h"
#include "files/sequence_image.h"
#include "transfer/adapter_search.h"
#include "transfer/bridge_api.h"
#include "transfer/chip_link.h"
#include "transfer/hid/hid_backend.h"
#include "transfer/i2c_port.h"
#include "transfer/simulated_backend.h"
#include "transfer/simulation_setup.h"

namespace fadewise::cli {

namespace {

// Each device subcommand maps to one value. Execute answers Adapters and Scan before any chip
// address is chosen; the other five go on to a ChipLink.
enum class Command { Adapters, Scan, Write, Rom, Start, Stop, Reset };

// One object serves all seven device subcommands. CLI11 fills it during parsing, and only the
// chosen subcommand's callback reads it. An empty string or vector means the option was not given.
struct DeviceArgs {
    std::vector<std::string> simulate;
    std::vector<std::string> faults;
    std::string latency;
    // 1-based. Prepare refuses values below 1; the upper bound is checked in Execute, once the
    // number of adapters found is known.
    int adapter = 1;
    // Empty means scan for the chip; otherwise Prepare parses it with ParseAddress7.
    std::string address;
    // Empty means no trace is written; "-" means standard output, through OutputWriter.
    std::string trace;
    bool porcelain = false;
    std::string file;  // write only
};

// Prints like Fail but returns 2, so a bad option value is told apart from a device or file
// failure (1).
int Usage(const std::string& message) {
    Fail(message);
    return kExitUsage;
}

// Printing of log lines: LOGCOLOR<TAB>TEXT for scripts, else the text,
// coloured red or green only on a terminal.
class LogPrinter {
public:
    // Colour is decided once per printer: only without --porcelain, only when standard output is a
    // terminal, and only when NO_COLOR is unset.
    explicit LogPrinter(bool porcelain)
        : porcelain_(porcelain), colour_(!porcelain && isatty(STDOUT_FILENO) == 1 && std::getenv("NO_COLOR") == nullptr) {}

    // Handed to ChipLink as its log sink.
    void operator()(const LogEvent& event) const {
        if (event.kind != LogEvent::Kind::Line) return;  // a terminal keeps what it showed
        if (porcelain_) {
            // The LogColor value is printed as a plain number before the tab, with no escape
            // codes, so a script can split each line on its first tab.
            std::printf("%u\t%s\n", static_cast<unsigned>(event.color), event.text.c_str());
        } else if (colour_ && event.color == LogColor::Red) {
            std::printf("\033[31m%s\033[0m\n", event.text.c_str());
        } else if (colour_ && event.color == LogColor::Green) {
            std::printf("\033[32m%s\033[0m\n", event.text.c_str());
        } else {
            std::printf("%s\n", event.text.c_str());
        }
        // A flush after each line shows progress at once, even when standard output is a pipe and
        // would otherwise be fully buffered.
        std::fflush(stdout);
    }

private:
    bool porcelain_;
    bool colour_;
};

// Accepts one or two hex digits, optionally after "0x" or "0X". For example, "0x3C" gives 60 and
// "7f" gives 127. These are refused: "0" and "00" (below 1), "80" (above 0x7F), "003C" (too long)
// and "0x" (too short to drop the prefix, so 'x' fails as a digit).
std::optional<int> ParseAddress7(std::string text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + digit;
    }
    if (value < 1 || value > 0x7F) return std::nullopt;
    return value;
}

// Used only by write. It refuses a sequence with no items using the editor's message, and warns
// about clipped item times without failing. It fills `image` only on success; a false return has
// already been printed, and the caller maps it to kExitFailed.
bool LoadImage(const std::string& path, SequenceImage& image) {
    const std::optional<Sequence> sequence = LoadSequence(path);
    if (!sequence) return false;
    if (sequence->ItemCount() < 1) {
        Fail("No sequence created");
        return false;
    }
    if (const std::string clipped = ClippedItemTimesWarning(*sequence); !clipped.empty())
        Warn(path + ": " + clipped);
    image = BuildSequenceImage(*sequence);
    return true;
}

// Two uppercase hex digits per address, separated by ", "; {0x3C, 0x50} gives "3C, 50".
std::string JoinAddresses(const std::vector<int>& addresses) {
    std::string text;
    char hex[8];
    for (int a : addresses) {
        std::snprintf(hex, sizeof hex, "%02X", a);
        text += (text.empty() ? "" : ", ") + std::string(hex);
    }
    return text;
}

// One run of a device command from options to exit code.
class DeviceRun {
public:
    // port_ is built from api_, which works only because api_ is declared before port_. args_ is a
    // reference, so the DeviceArgs must outlive the run; the registering callback holds it through
    // a shared_ptr.
    DeviceRun(Command command, const DeviceArgs& args) : command_(command), args_(args), port_(api_) {}

    // The order matters. Option values are checked before the file is read, the file is read
    // before any device is opened, and the trace destination is opened before any chip work. If
    // the device work failed, its code wins over a failed trace write.
    int Run() {
        if (const int usage = Prepare(); usage != kExitOk) return usage;
        SequenceImage image;
        if (command_ == Command::Write && !LoadImage(args_.file, image)) return kExitFailed;
        if (args_.trace.empty()) return Execute(image);
        // A trace that could not be written would make the device work
        // (a ROM store, say) pointless to repeat: find out first.
        FileWriter trace = OutputWriter(args_.trace);
        if (const FileWriteResult opened = trace.Open(); !opened.ok) return Fail(opened.error);
        // Trace lines collect in memory and are written once after Execute, so a failed run still
        // leaves its full trace.
        api_.SetTraceHook([this](const TraceEvent& event) { trace_ += FormatTraceLine(event) + '\n'; });
        const int code = Execute(image);
        // WriteOutput flushes standard output first, so with --trace - the trace follows the log
        // lines already printed.
        const int written = WriteOutput(trace, trace_);
        return code != kExitOk ? code : written;
    }

private:
    // Installs exactly one backend: the USB HID one without --simulate, otherwise a simulated one
    // built from every --simulate, --sim-fault and --sim-latency value. Any value that does not
    // parse ends the run with kExitUsage before a device is touched.
    int Prepare() {
        if (args_.simulate.empty()) {
            if (!args_.faults.empty() || !args_.latency.empty())
                return Usage("--sim-fault and --sim-latency need --simulate");
            api_.AddBackend(MakeUserHidBackend());
        } else {
            SimulationConfig config;
            for (const std::string& text : args_.simulate) {
                auto adapter = ParseSimulatedAdapter(text);
                if (!adapter) return Usage("--simulate: " + adapter.error);
                config.adapters.push_back(std::move(*adapter.value));
            }
            for (const std::string& text : args_.faults) {
                auto fault = ParseSimFault(text);
                if (!fault) return Usage("--sim-fault: " + fault.error);
                config.faults.push_back(*fault.value);
            }
            if (!args_.latency.empty()) {
                auto latency = ParseSimLatency(args_.latency);
                if (!latency) return Usage("--sim-latency: " + latency.error);
                config.latencyMs = *latency.value;
            }
            api_.AddBackend(std::make_shared<SimulatedBackend>(config));
        }
        if (args_.adapter < 1) return Usage("--adapter: positions start at 1");
        if (!args_.address.empty()) {
            address7_ = ParseAddress7(args_.address);
            if (!address7_)
                return Usage("--address: \"" + args_.address + "\" is not a 7-bit I2C address (hexadecimal 01 to 7F)");
        }
        return kExitOk;
    }

    // Searches the adapters, reports open problems, then answers the command. Every path returns
    // an exit code after printing its own failure.
    int Execute(const SequenceImage& image) {
        const AdapterSearch search = SearchAdapters(api_);
        // Open problems are warnings only; the command goes on with whatever adapters were found.
        for (const std::string& problem : api_.OpenProblems()) Warn(problem);
        // This holds for every command, adapters included: no adapter found is a failure.
        if (search.entries.empty()) return Fail("No Device Found: Please connect an Bridgelet device");
        if (command_ == Command::Adapters) {
            // An entry holds the adapter's own serial text.
            for (const AdapterEntry& entry : search.entries)
                std::printf("%s\n", EscapeControlCharacters(entry.text).c_str());
            return kExitOk;
        }
        // For example, with two adapters found, --adapter 3 fails here with "only 2 adapter(s)
        // found".
        if (args_.adapter > static_cast<int>(search.entries.size()))
            return Fail("--adapter " + std::to_string(args_.adapter) + ": only " +
                        std::to_string(search.entries.size()) + " adapter(s) found");
        port_.ResetForOpening();
        // --adapter is 1-based, so --adapter 1 picks entries[0]; both bounds are checked above and
        // in Prepare.
        port_.SelectAdapter(search.entries[static_cast<size_t>(args_.adapter - 1)].handle);
        const AdapterModel* model = port_.Model();

        // An incomplete scan fails even if some addresses answered. An empty scan fails as well;
        // otherwise each address is printed on its own line.
        if (command_ == Command::Scan) {
            const ScanResult scan = port_.ScanBusChecked();
            if (!scan.complete) return Fail(DescribeCutScan(scan));
            if (scan.found.empty()) return Fail("Error, No I2C-Device found.");
            for (int a : scan.found) std::printf("%s\n", FormatAddressEntry(*model, a).c_str());
            return kExitOk;
        }

        // --address wins. Otherwise the scan must find exactly one device, because with several
        // there is no safe choice and the user must name one.
        int address7 = 0;
        if (address7_) {
            address7 = *address7_;
        } else {
            const ScanResult scan = port_.ScanBusChecked();
            if (!scan.complete) return Fail(DescribeCutScan(scan));
            const std::vector<int>& found = scan.found;
            if (found.empty()) return Fail("Error, No I2C-Device found.");
            if (found.size() > 1)
                return Fail("several I2C devices found (" + JoinAddresses(found) + "); choose one with --address");
            address7 = found.front();
        }

        ChipLink link(port_, LogPrinter(args_.porcelain));
        link.ResetForOpening();
        // The 8-bit form is the 7-bit address shifted left by one, so 0x3C becomes 0x78. Addresses
        // 1 to 0x7F give 2 to 0xFE, which fit in uint8_t.
        link.SetAddress8(static_cast<std::uint8_t>(address7 * 2));
        switch (command_) {
            case Command::Write: {
                const TransferStatus status = link.WriteSequenceToRam(image.bytes);
                if (status == TransferStatus::Ok) return kExitOk;
                // Indexed by the numeric value of TransferStatus, so this list must follow that
                // enum's order.
                static const char* const kWhy[] = {"", "No answer from the chip", "I2C Transfer Error",
                                                   "Check <- no reply", "the chip reported an error"};
                return Fail(std::string("writing into RAM failed: ") + kWhy[static_cast<int>(status)]);
            }
            case Command::Rom:
                return link.StoreInRom() ? kExitOk : Fail("Write into ROM... Failed");
            case Command::Start:
                return link.StartSequence() ? kExitOk : Fail("start failed: I2C Transfer Error");
            case Command::Stop:
                return link.StopSequence() ? kExitOk : Fail("stop failed: I2C Transfer Error");
            case Command::Reset:
                return link.SoftResetChip() ? kExitOk : Fail("soft reset failed: I2C Transfer Error");
            // Adapters and Scan both returned earlier, so only they would reach this case.
            default:
                return kExitOk;
        }
    }

    Command command_;
    const DeviceArgs& args_;
    BridgeApi api_;
    I2cPort port_;
    // Set by Prepare only when --address was given.
    std::optional<int> address7_;
    // The trace text, filled by the hook installed in Run.
    std::string trace_;
};

// Adds the same options to every device subcommand, all bound to the one shared DeviceArgs.
void AddCommonOptions(CLI::App* sub, DeviceArgs& args) {
    sub->add_option("--simulate", args.simulate,
                    "Simulated adapter MODEL[:ADDR7[,ADDR7...]] (A, A2, B, C, D; hex addresses); repeatable")
        ->allow_extra_args(false);
    sub->add_option("--sim-fault", args.faults,
                    "Fault of the simulated adapters: nack@N, noreply@N, chip-error=CODE@N, silent, unplug@N; repeatable")
        ->allow_extra_args(false);
    sub->add_option("--sim-latency", args.latency, "Milliseconds each simulated report takes");
    sub->add_option("--adapter", args.adapter, "1-based position in the sorted adapter list (default 1)");
    sub->add_option("--address", args.address, "7-bit I2C address of the chip in hex (default: scan for it)");
    sub->add_option("--trace", args.trace, "Write every adapter report to FILE (- for standard output)")
        ->check([](const std::string& file) { return file.empty() ? std::string("needs a file name") : std::string(); });
    sub->add_flag("--porcelain", args.porcelain, "Print log lines as LOGCOLOR<TAB>TEXT");
}

}  // namespace

void RegisterDeviceCommands(CLI::App& app, int& exitCode) {
    // One DeviceArgs for all seven subcommands, kept alive by the callbacks that copy this
    // pointer. main requires exactly one subcommand, so only one set of values is read.
    auto args = std::make_shared<DeviceArgs>();
    struct CommandInfo {
        const char* name;
        Command command;
        const char* help;
    };
    static const CommandInfo kCommands[] = {
        {"adapters", Command::Adapters, "List the Bridgelet adapters found, sorted, one a line"},
        {"scan", Command::Scan, "Scan the chosen adapter's I2C bus and list the addresses that answer"},
        {"write", Command::Write, "Write the chip image of a .seq file into the chip's RAM, printing the log"},
        {"rom", Command::Rom, "Store the chip's RAM sequence in its ROM (waits 3.5 s)"},
        {"start", Command::Start, "Start the sequence on the chip"},
        {"stop", Command::Stop, "Stop the sequence on the chip"},
        {"reset", Command::Reset, "Soft-reset the chip"},
    };
    for (const CommandInfo& info : kCommands) {
        CLI::App* sub = app.add_subcommand(info.name, info.help);
        AddCommonOptions(sub, *args);
        // Only write takes a sequence file.
        if (info.command == Command::Write) sub->add_option("FILE", args->file, "Sequence file (.seq)")->required();
        const Command command = info.command;
        // exitCode is main's local and outlives parsing; the command is captured by value.
        sub->callback([&exitCode, args, command] { exitCode = DeviceRun(command, *args).Run(); });
    }
}

}  // namespace fadewise::cli
