// Writing a file so that an existing one is never damaged: the bytes go to
// a temporary file beside the target, which is flushed to disk and renamed
// over the target. A failure leaves the target as it was.
#pragma once

#include <string>
#include <string_view>

namespace fadewise {

struct FileWriteResult {
    bool ok = false;
    std::string error;  // a sentence for the user when !ok
};

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file; false with `error` set when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// The extension rule of the save dialogs: "%s.<ext>" only when the chosen
// name has no extension; any other extension is kept.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

}  // namespace fadewise
