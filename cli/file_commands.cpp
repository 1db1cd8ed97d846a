// The file commands: show, image, export and normalize. Each reads the
// ".seq" file as Open does into an empty sequence.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_common.h"
#include "editor/sequence.h"
#include "files/atomic_file.h"
#include "files/image_time_warning.h"
#include "files/safe_text.h"
#include "files/sequence_file.h"
#include "files/sequence_image.h"

namespace fadewise::cli {

namespace {

// Prints every channel, empty ones included. The sync list names partners in channel order and
// 1-based, such as "Ch2, Ch4", or "none". The loop text comes from the file, so it is escaped
// before printing.
int Show(const std::string& path) {
    const std::optional<Sequence> loaded = LoadSequence(path);
    if (!loaded) return kExitFailed;
    const Sequence& sequence = *loaded;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const ChannelTable& table = sequence.Table(ch);
        std::string sync;
        for (int partner = 0; partner < kChannelCount; ++partner) {
            if (!sequence.SyncWith(ch, partner)) continue;
            if (!sync.empty()) sync += ", ";
            sync += "Ch" + std::to_string(partner + 1);
        }
        std::printf("Channel %d: %d item%s, loops \"%s\", sync %s\n", ch + 1, table.RowCount(),
                    table.RowCount() == 1 ? "" : "s", EscapeControlCharacters(sequence.LoopText(ch)).c_str(),
                    sync.empty() ? "none" : sync.c_str());
        // An empty channel gets its summary line but no table header.
        if (table.Empty()) continue;
        std::printf("  %5s %10s %7s\n", "Index", "Time (s)", "Output");
        for (int row = 0; row < table.RowCount(); ++row) {
            const SequenceItem& item = table.At(row);
            // The output value is shown with a percent sign, in a column one narrower to make room
            // for it.
            std::printf("  %5d %10s %6d%%\n", item.index, FormatTimeSeconds(item.timeMs).c_str(), item.output);
        }
    }
    // The footer compares the item count with the chip's limit, MaxItems.
    std::printf("Items: %d of %d\nTotal time: %s\n", sequence.ItemCount(), MaxItems, sequence.TotalTimeText().c_str());
    return kExitOk;
}

// Unlike export and write, this warns about clipped times before checking for an empty sequence.
int Image(const std::string& path) {
    const std::optional<Sequence> loaded = LoadSequence(path);
    if (!loaded) return kExitFailed;
    const Sequence& sequence = *loaded;
    if (const std::string clipped = ClippedItemTimesWarning(sequence); !clipped.empty()) Warn(path + ": " + clipped);
    if (sequence.ItemCount() < 1) return Fail("No sequence created");
    const SequenceImage image = BuildSequenceImage(sequence);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(image.bytes.size() * 3);
    // Each byte becomes two uppercase hex digits with single spaces between them, so 0x0A, 0xFF
    // gives "0A FF" with no trailing space.
    for (const std::uint8_t b : image.bytes) {
        if (!line.empty()) line += ' ';
        line += kHex[b >> 4];
        line += kHex[b & 0x0F];
    }
    line += '\n';
    // The whole line goes out in one write.
    std::fwrite(line.data(), 1, line.size(), stdout);
    return kExitOk;
}

// Writes the same image export as the editor, to the file or, with "-", to standard output.
int Export(const std::string& path, const std::string& out) {
    const std::optional<Sequence> loaded = LoadSequence(path);
    if (!loaded) return kExitFailed;
    const Sequence& sequence = *loaded;
    if (sequence.ItemCount() < 1) return Fail("No sequence created");
    if (const std::string clipped = ClippedItemTimesWarning(sequence); !clipped.empty()) Warn(path + ": " + clipped);
    return WriteOutput(out, FormatImageExport(BuildSequenceImage(sequence)));
}

// Loads, then saves again, so the output is the file as the editor would write it. A serialising
// error from WriteSequenceFile is printed and fails the run.
int Normalize(const std::string& path, const std::string& out) {
    const std::optional<Sequence> loaded = LoadSequence(path);
    if (!loaded) return kExitFailed;
    const Sequence& sequence = *loaded;
    if (sequence.ItemCount() < 1) return Fail("No sequence created");
    std::string error;
    const auto bytes = WriteSequenceFile(sequence, &error);
    if (!bytes) return Fail(error);
    return WriteOutput(out, *bytes);
}

}  // namespace

// All four subcommands bind FILE and -o to the same Args. This is safe because main requires
// exactly one subcommand, so only one of them is filled and run.
void RegisterFileCommands(CLI::App& app, int& exitCode) {
    // Owned by the callbacks, which the App keeps until it is destroyed.
    struct Args {
        std::string file;
        std::string out;
    };
    auto args = std::make_shared<Args>();
    // These references stay valid because the Args object lives on the heap as long as any
    // callback holds it.
    std::string& file = args->file;
    std::string& out = args->out;

    CLI::App* show = app.add_subcommand("show", "Summarise a .seq file: items, loop texts and sync boxes per channel, total time");
    show->add_option("FILE", file, "Sequence file (.seq)")->required();
    show->callback([&exitCode, args] { exitCode = Show(args->file); });

    CLI::App* image = app.add_subcommand("image", "Print the chip image of a .seq file as hex bytes on one line");
    image->add_option("FILE", file, "Sequence file (.seq)")->required();
    image->callback([&exitCode, args] { exitCode = Image(args->file); });

    CLI::App* exportCmd = app.add_subcommand("export", "Write the chip image as an .xseq file, as the editor's Export does");
    exportCmd->add_option("FILE", file, "Sequence file (.seq)")->required();
    exportCmd->add_option("-o,--output", out, "Output file, used as given; - for standard output")->required();
    exportCmd->callback([&exitCode, args] { exitCode = Export(args->file, args->out); });

    CLI::App* normalize =
        app.add_subcommand("normalize", "Read a .seq file as Open does and write it as Save does");
    normalize->add_option("FILE", file, "Sequence file (.seq)")->required();
    normalize->add_option("-o,--output", out, "Output file, used as given; - for standard output")->required();
    normalize->callback([&exitCode, args] { exitCode = Normalize(args->file, args->out); });
}

}  // namespace fadewise::cli
