// The parts of atomic_file.h that are the same on every system.
#include "files/atomic_file.h"

#include <filesystem>

namespace fadewise {

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    return FileWriter(path).Write(bytes);
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
    if (std::filesystem::path(path).has_extension()) return path;
    std::string out = path;
    if (!extension.starts_with('.')) out += '.';
    out += extension;
    return out;
}

}  // namespace fadewise
