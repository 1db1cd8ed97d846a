#include "files/file_identity_posix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace fadewise {
namespace {

// Attribute names as the kernel lists them: NUL-terminated, one after the
// other. A file system without attributes lists none.
bool ListNames(ssize_t (*list)(const void*, char*, size_t), const void* file, std::vector<std::string>& names) {
    std::vector<char> buffer;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(file, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        buffer.resize(static_cast<size_t>(size));
        const ssize_t got = list(file, buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) return errno == ENOTSUP;
        names.clear();
        for (size_t at = 0; at < static_cast<size_t>(got);) {
            const std::string name(buffer.data() + at);
            at += name.size() + 1;
            if (!name.empty()) names.push_back(name);
        }
        return true;
    }
    return false;
}

ssize_t ListByPath(const void* file, char* out, size_t size) {
    return ::listxattr(static_cast<const char*>(file), out, size);
}
ssize_t ListByFd(const void* file, char* out, size_t size) {
    return ::flistxattr(*static_cast<const int*>(file), out, size);
}

bool ReadValue(const std::string& path, const std::string& name, std::vector<char>& value) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

// Exactly the attributes of `from`: a new file may have inherited a default
// ACL of its folder that the old file did not have.
bool CopyAttributes(const std::string& from, int toFd) {
    std::vector<std::string> wanted, present;
    if (!ListNames(ListByPath, from.c_str(), wanted) || !ListNames(ListByFd, &toFd, present)) return false;
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
        if (::fremovexattr(toFd, name.c_str()) != 0) return false;
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!ReadValue(from, name, value)) return false;
        if (::fsetxattr(toFd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    return true;
}

}  // namespace

bool CarryOverIdentity(const std::string& from, const struct stat& fromStat, int toFd) {
    struct stat now {};
    if (::fstat(toFd, &now) != 0) return false;
    // Only where it differs: an ordinary user may not call chown at all on
    // some systems, even to the owner the file already has.
    if ((now.st_uid != fromStat.st_uid || now.st_gid != fromStat.st_gid) &&
        ::fchown(toFd, fromStat.st_uid, fromStat.st_gid) != 0)
        return false;
    // The mode last: it sets an ACL's mask to the group bits, which on the
    // old file showed that same mask, and it clears an inherited ACL's trace.
    const mode_t mode = fromStat.st_mode & 07777;
    if (!CopyAttributes(from, toFd) || ::fchmod(toFd, mode) != 0) return false;
    // A set-group-ID bit the kernel dropped would make the replacement differ.
    return ::fstat(toFd, &now) == 0 && (now.st_mode & 07777) == mode;
}

}  // namespace fadewise
