// Reading a ".seq" file for a command, as the editor's Open reads it.
#include "cli/cli_common.h"
#include "files/atomic_file.h"
#include "files/sequence_file.h"

namespace fadewise::cli {

std::optional<Sequence> LoadSequence(const std::string& path) {
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        Fail(error);
        return std::nullopt;
    }
    SequenceReadResult read = ReadSequenceFile(bytes, Sequence{});
    if (!read.ok) {
        Fail("Cannot open \"" + path + "\": " + read.error);
        return std::nullopt;
    }
    for (const auto& warning : read.warnings) Warn(path + ": " + warning);
    return std::move(read.sequence);
}

}  // namespace fadewise::cli
