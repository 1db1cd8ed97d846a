// How fadewise-cli speaks to the terminal and writes its outputs.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/cli_common.h"
#include "files/safe_text.h"

namespace fadewise::cli {

namespace {

std::vector<std::string>& LongArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

// Replaces every occurrence of `from` in `text`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void RememberArguments(int argc, char** argv) {
    auto& longOnes = LongArguments();
    longOnes.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // "--option=value" is echoed as its value alone.
        const std::size_t eq = argument.starts_with("--") ? argument.find('=') : std::string::npos;
        for (const std::string& echoed : {argument, eq == std::string::npos ? std::string() : argument.substr(eq + 1)})
            if (EchoArgument(echoed) != EscapeControlCharacters(echoed)) longOnes.push_back(echoed);
    }
    // The longest first, so a value is not cut inside its own option.
    std::sort(longOnes.begin(), longOnes.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

std::string TerminalSafe(std::string_view message) {
    std::string text(message);
    // EchoArgument's text is escaped already; escaping it again keeps it.
    for (const std::string& argument : LongArguments()) ReplaceAll(text, argument, EchoArgument(argument));
    return EscapeControlCharacters(text);
}

int Fail(const std::string& message) {
    std::cerr << "fadewise-cli: " << TerminalSafe(message) << '\n';
    return kExitFailed;
}

void Warn(const std::string& message) { std::cerr << "fadewise-cli: warning: " << TerminalSafe(message) << '\n'; }

FileWriter OutputWriter(const std::string& path) {
    return path == "-" ? FileWriter::StandardOutput() : FileWriter(path);
}

int WriteOutput(FileWriter& writer, std::string_view bytes) {
    // What was printed before comes first on a shared standard output.
    std::fflush(stdout);
    const FileWriteResult written = writer.Write(bytes);
    return written.ok ? kExitOk : Fail(written.error);
}

int WriteOutput(const std::string& path, std::string_view bytes) {
    FileWriter writer = OutputWriter(path);
    return WriteOutput(writer, bytes);
}

int CheckStandardStreams(int exitCode) {
    // cout writes through stdout's buffer, so its flush may be the one that
    // fails: errno is cleared before it.
    errno = 0;
    std::cout.flush();
    const bool outFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout;
    const int outError = errno;
    if (outFailed)
        std::fprintf(stderr, "fadewise-cli: cannot write to standard output%s%s\n", outError != 0 ? ": " : "",
                     outError != 0 ? std::strerror(outError) : "");
    std::cerr.flush();
    const bool errFailed = std::fflush(stderr) != 0 || std::ferror(stderr) != 0 || !std::cerr;
    return (outFailed || errFailed) && exitCode == kExitOk ? kExitFailed : exitCode;
}

}  // namespace fadewise::cli
