// The render command: the graph of a ".seq" file as a PNG, drawn by the
// same painter as the editor, without a display.
#include <CLI/CLI.hpp>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_common.h"
#include "editor/sequence.h"
#include "files/atomic_file.h"
#include "files/sequence_file.h"
#include "graph/display_settings.h"
#include "graph/render/graph_painter.h"

namespace fadewise::cli {

namespace {

// The same default as the --width help text states.
constexpr int kDefaultClientWidth = 900;
// Below 41 nothing of the graph would be shown.
constexpr int kMinClientWidth = kGraphHiddenRight + 1;

// Raw option values as CLI11 stores them; PlanRender checks them and turns them into a RenderPlan.
struct RenderArgs {
    std::string file;
    std::string out;
    int width = kDefaultClientWidth;
    // 1-based; Render passes active - 1 to the painter.
    int active = 1;
    std::vector<std::string> markers;
    bool markpoints = false;
    std::vector<std::string> selects;
    std::string background;
    std::vector<std::string> colors;
};

// A 0-based channel and a 0-based row. The row is checked against the file only after loading.
struct Selection {
    int channel = 0;  // 0..3
    int row = 0;
};

struct RenderPlan {
    DisplaySettings settings;
    std::vector<Selection> selections;
};

// A whole decimal number, nothing else around it.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Turns 1-based text into a 0-based index: "1" gives 0. Anything outside 1 to kChannelCount gives
// nullopt.
std::optional<int> ParseChannel(std::string_view text) {
    const auto ch = ParseInt(text);
    if (!ch || *ch < 1 || *ch > kChannelCount) return std::nullopt;
    return *ch - 1;
}

// RRGGBB, red first as written on the web, with an optional leading '#'.
std::optional<RgbColor> ParseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return MakeRgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                   static_cast<int>(value & 0xFF));
}

// Prints like Fail but returns 2 for a bad option value.
int Usage(const std::string& message) {
    Fail(message);
    return kExitUsage;
}

// Checks every option value before any file is touched; the rows named by
// --select are checked against the file later.
int PlanRender(const RenderArgs& a, RenderPlan& plan) {
    if (a.width < kMinClientWidth || a.width > kMaxClientWidth)
        return Usage("--width must be between " + std::to_string(kMinClientWidth) + " and " +
                     std::to_string(kMaxClientWidth) + ", not " + std::to_string(a.width));
    if (a.active < 1 || a.active > kChannelCount)
        return Usage("--active must be a channel 1 to 4, not " + std::to_string(a.active));
    for (const std::string& m : a.markers) {
        const auto ch = ParseChannel(m);
        if (!ch) return Usage("--markers takes channels 1 to 4 separated by commas, not \"" + m + "\"");
        plan.settings.markerLines[static_cast<size_t>(*ch)] = true;
    }
    plan.settings.showMarkpoints = a.markpoints;
    for (const std::string& s : a.selects) {
        const auto colon = s.find(':');
        const auto ch = colon == std::string::npos ? std::nullopt : ParseChannel(std::string_view(s).substr(0, colon));
        const auto row = colon == std::string::npos ? std::nullopt : ParseInt(std::string_view(s).substr(colon + 1));
        if (!ch || !row || *row < 0)
            return Usage("--select takes CH:ROW with channel 1 to 4 and a row from 0, not \"" + s + "\"");
        plan.selections.push_back({*ch, *row});
    }
    if (!a.background.empty()) {
        const auto c = ParseColor(a.background);
        if (!c) return Usage("--background takes six hex digits RRGGBB, not \"" + a.background + "\"");
        plan.settings.backgroundColor = *c;
    }
    for (const std::string& entry : a.colors) {
        const auto eq = entry.find('=');
        const auto ch = eq == std::string::npos ? std::nullopt : ParseChannel(std::string_view(entry).substr(0, eq));
        const auto c = eq == std::string::npos ? std::nullopt : ParseColor(std::string_view(entry).substr(eq + 1));
        if (!ch || !c) return Usage("--color takes CH=RRGGBB with channel 1 to 4, not \"" + entry + "\"");
        plan.settings.channelColor[static_cast<size_t>(*ch)] = *c;
    }
    return kExitOk;
}

// The PNG is built in memory, so it can be written in one WriteOutput call, either to a file or to
// standard output.
std::optional<QByteArray> EncodePng(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    return png;
}

// The offscreen platform's notes about the runtime folder and window hints
// say nothing about the PNG; they would only bury real messages.
QtMessageHandler previousHandler = nullptr;

// Drops only warnings with these two prefixes; every other message goes on to the earlier handler.
void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")) ||
                                 message.startsWith(QStringLiteral("This plugin does not support"))))
        return;
    if (previousHandler) previousHandler(type, context, message);
}

// Option checks, file loading and row checks all come before Qt is started, so a usage error never
// creates a QGuiApplication.
int Render(const RenderArgs& args) {
    RenderPlan plan;
    if (const int rc = PlanRender(args, plan); rc != kExitOk) return rc;

    std::optional<Sequence> loaded = LoadSequence(args.file);
    if (!loaded) return kExitFailed;
    Sequence& sequence = *loaded;
    for (const Selection& s : plan.selections) {
        const int rows = sequence.Table(s.channel).RowCount();
        // For example, --select 2:3 when channel 2 has 3 rows (0 to 2) is refused with kExitUsage,
        // even though it is found only after loading.
        if (s.row >= rows)
            return Usage("--select " + std::to_string(s.channel + 1) + ":" + std::to_string(s.row) + ": channel " +
                         std::to_string(s.channel + 1) + " has " + std::to_string(rows) + " row" +
                         (rows == 1 ? "" : "s"));
        sequence.Table(s.channel).Select(s.row);
    }

    // The labels need a QGuiApplication; without a display the offscreen
    // platform serves. Only this command creates one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before QGuiApplication is built, so the platform plugin's notes at startup are
    // filtered too.
    previousHandler = qInstallMessageHandler(QuietPlatformNotes);
    // QGuiApplication keeps references to argc and argv, so they must live as long as
    // `application`. The name sits in a writable array.
    int qtArgc = 1;
    char qtName[] = "fadewise-cli";
    char* qtArgv[] = {qtName, nullptr};
    QGuiApplication application(qtArgc, qtArgv);

    // The painter takes the active channel 0-based.
    const QImage image = PaintGraph(sequence, args.active - 1, plan.settings, args.width);
    const auto png = EncodePng(image);
    if (!png) return Fail("Cannot encode the graph as PNG");
    // The PNG bytes are passed as a view, without a copy.
    return WriteOutput(args.out, std::string_view(png->constData(), static_cast<size_t>(png->size())));
}

}  // namespace

void RegisterRenderCommand(CLI::App& app, int& exitCode) {
    // Owned by the callback, which the App keeps until it is destroyed.
    auto args = std::make_shared<RenderArgs>();
    CLI::App* render = app.add_subcommand(
        "render", "Draw the graph of a .seq file as a PNG of (CW - 40) x 245 pixels, as the editor shows it");
    render->add_option("FILE", args->file, "Sequence file (.seq)")->required();
    render->add_option("-o,--output", args->out, "Output PNG file, used as given; - for standard output")->required();
    render->add_option("--width", args->width, "Client width CW of the editor view (default 900)");
    render->add_option("--active", args->active, "Active channel 1-4, drawn with the wide pen (default 1)");
    // CLI11 splits "1,3" on the comma into two entries. allow_extra_args(false) stops a following
    // positional from being taken as a marker.
    render->add_option("--markers", args->markers, "Channels with marker lines, e.g. 1,3")->delimiter(',')
        ->allow_extra_args(false);
    render->add_flag("--markpoints", args->markpoints, "Draw the markpoints of every channel");
    // Repeat --select once for each selected row; each use takes exactly one value.
    render->add_option("--select", args->selects, "CH:ROW, the channel's selected row (rows count from 0)")
        ->allow_extra_args(false);
    render->add_option("--background", args->background, "Background colour RRGGBB");
    render->add_option("--color", args->colors, "CH=RRGGBB, a channel's colour")->allow_extra_args(false);
    render->callback([&exitCode, args] { exitCode = Render(*args); });
}

}  // namespace fadewise::cli
