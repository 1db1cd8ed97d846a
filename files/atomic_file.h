// Writing a file so that an existing one is never damaged: the bytes go to
// a temporary file beside the target, which is flushed to disk and renamed
// over the target. A failure leaves the target as it was and removes the
// temporary file. POSIX file calls; no Qt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fadewise {

struct FileWriteResult {
    bool ok = false;
    std::string error;  // a sentence for the user when !ok, naming the path
};

// A target that is a symbolic link is written through the link: the file
// it points to is replaced, the link stays. A new file gets the usual
// permissions (0666 less the umask); a replaced one keeps its permissions.
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole file; false with `error` set (naming the path) when it
// cannot be read, is a folder, or is larger than maxBytes.
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t{256} << 20;
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kDefaultMaxReadBytes);

// The extension rule of the save dialogs: "%s.<ext>" only when the chosen
// file name has no extension; any other extension is kept. `extension` may
// be given with or without its dot ("seq" or ".seq"). A name that only
// begins with a dot (".seq") counts as having no extension.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

}  // namespace fadewise
