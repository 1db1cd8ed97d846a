/*
 * Builds the HID adapter table from a text file. LoadAdapterConfig reads at most 64 KiB of it, and
 * ParseAdapterConfig turns each line into an entry of vendor id, product id and model, or into a
 * problem sentence that names the file and line. Problems never stop the parse, so a bad line
 * costs only that line and the other entries are still used.
 */
#include "transfer/hid/adapter_config.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace fadewise {
namespace {

constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// A token as it may safely appear in a message: short, printable.
std::string Shown(std::string_view token) {
    std::string shown = "\"";
    // Shows at most 24 characters and replaces each unprintable one with '?', so a long or binary
    // token cannot flood or garble a message.
    for (size_t i = 0; i < token.size() && i < 24; ++i) {
        const auto c = static_cast<unsigned char>(token[i]);
        shown += std::isprint(c) ? static_cast<char>(c) : '?';
    }
    if (token.size() > 24) shown += "...";
    return shown + "\"";
}

std::optional<std::uint16_t> ParseId(std::string_view text) {
    // The 0x prefix is removed only when something follows it, so a bare 0x fails on its non-hex
    // 'x'. One to four hex digits in either case are accepted: 0x1d50 gives 0x1D50, and 12345 is
    // refused. Zero is accepted here and refused by the caller.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<std::uint16_t>(value);
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

}  // namespace

AdapterConfig ParseAdapterConfig(std::string_view text, std::string_view sourceName) {
    AdapterConfig config;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Line numbers start at 1. A final newline adds no extra empty line, since the loop ends
        // when start reaches the end of the text.
        start = end + 1;
        ++lineNumber;
        // Everything after # is a comment, even in the middle of a token.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty()) continue;

        const std::string where = std::string(sourceName) + " line " + std::to_string(lineNumber) + ": ";
        const auto refuse = [&](const std::string& why) {
            config.problems.push_back(where + why + "; expected VENDOR PRODUCT MODEL, for example 1234 5678 A");
        };
        // "vvvv:pppp MODEL" is the same as "vvvv pppp MODEL".
        if (tokens.size() == 2 && tokens[0].find(':') != std::string_view::npos) {
            const std::string_view pair = tokens[0];
            const size_t colon = pair.find(':');
            // For example 1d50:6018 C becomes 1d50, 6018 and C. A colon with nothing after it
            // leaves an empty product field, which ParseId refuses.
            tokens = {pair.substr(0, colon), pair.substr(colon + 1), tokens[1]};
        }
        if (tokens.size() != 3) {
            refuse(std::to_string(tokens.size()) + " fields instead of 3");
            continue;
        }
        const auto vendor = ParseId(tokens[0]);
        const auto product = ParseId(tokens[1]);
        if (!vendor) {
            refuse("vendor id " + Shown(tokens[0]) + " is not a hexadecimal number from 0001 to FFFF");
            continue;
        }
        if (!product) {
            refuse("product id " + Shown(tokens[1]) + " is not a hexadecimal number from 0001 to FFFF");
            continue;
        }
        // An id of 0 would make the enumeration match every HID device.
        if (*vendor == 0 || *product == 0) {
            refuse("an id of 0000 would match every HID device");
            continue;
        }
        const AdapterModel* model = FindAdapterModelByLetter(tokens[2]);
        if (!model) {
            refuse("unknown model " + Shown(tokens[2]) + " (A, A2, B, C or D)");
            continue;
        }
        // The first line for a vendor and product pair wins; a later line only adds a problem that
        // names the earlier one.
        bool duplicate = false;
        for (const AdapterConfigEntry& entry : config.entries) {
            if (entry.vendorId == *vendor && entry.productId == *product) {
                config.problems.push_back(where + "this vendor and product id were already given on line " +
                                          std::to_string(entry.line) + "; ignored");
                duplicate = true;
                break;
            }
        }
        if (!duplicate) config.entries.push_back(AdapterConfigEntry{*vendor, *product, model, lineNumber});
    }
    return config;
}

std::string AdapterConfigPath(const char* xdgConfigHome, const char* home) {
    std::string base;
    // XDG_CONFIG_HOME is used only when it is an absolute path. Otherwise HOME/.config is used,
    // and the result is an empty string when HOME is unset or empty.
    if (xdgConfigHome && xdgConfigHome[0] == '/') base = xdgConfigHome;
    else if (home && home[0] != '\0') base = std::string(home) + "/.config";
    else return {};
    return base + "/fadewise/adapters.conf";
}

AdapterConfig LoadAdapterConfig(const std::string& path) {
    AdapterConfig config;
    if (path.empty()) {
        config.problems.push_back("no adapter configuration: neither XDG_CONFIG_HOME nor HOME is set");
        return config;
    }
    // A FIFO or device would stall the start of the program on reading.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        config.problems.push_back(path + ": not a regular file; no adapters configured");
        return config;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Only existing files come here (a missing one is no problem), so
        // this is a file the user may not read.
        config.problems.push_back(path + ": cannot be read (" + std::strerror(errno) + "); no adapters configured");
        return config;
    }
    std::string text;
    // One byte more than the limit is requested, so a file of exactly 65536 bytes is read and one
    // of 65537 is refused without reading further.
    text.resize(kMaxConfigBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxConfigBytes) {
        config.problems.push_back(path + " is larger than 64 KiB; not read");
        return config;
    }
    return ParseAdapterConfig(text, path);
}

}  // namespace fadewise
