#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace fadewise {

namespace {

std::string Describe(const std::string& what, const std::string& path, int err) {
    return what + " \"" + path + "\": " + std::strerror(err);
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links so the rename replaces the file, not the link.
std::string ResolveTarget(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec)) return path;
    auto resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

bool WriteAll(int fd, std::string_view bytes, int& err) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// O_EXCL with a fresh name per attempt: two saves never share a temp file,
// and the umask applies to the new file as to any other.
int CreateTemp(const std::string& target, std::string& tempPath, int& err) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // A short name of its own, so a target name near the length limit
        // still leaves room for it.
        tempPath = DirectoryOf(target) + "/.fadewise-" + std::to_string(::getpid()) + "-" +
                   std::to_string(counter++) + "-" + std::to_string(rd() % 100000) + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        err = errno;
        if (err != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes) {
    FileWriteResult result;
    if (path.empty()) {
        result.error = "Cannot write a file without a name";
        return result;
    }
    const std::string target = ResolveTarget(path);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        result.error = Describe("Cannot write", path, EISDIR);
        return result;
    }

    std::string tempPath;
    int err = 0;
    const int fd = CreateTemp(target, tempPath, err);
    if (fd < 0) {
        result.error = Describe("Cannot write", path, err);
        return result;
    }
    bool ok = WriteAll(fd, bytes, err);
    // Keeping the old permissions is a courtesy; failing to is no reason
    // to refuse the save.
    if (ok && exists) (void)::fchmod(fd, existing.st_mode & 07777);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        result.error = Describe("Cannot write", path, err);
        return result;
    }
    // Make the rename itself durable; the file is already complete, so a
    // failure here is not reported.
    const int dirFd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    result.ok = true;
    return result;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, std::size_t maxBytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe("Cannot read", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            error = Describe("Cannot read", path, EISDIR);
            return false;
        }
        if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= maxBytes) {
            bytes.reserve(static_cast<std::size_t>(st.st_size));
        }
    }
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            error = Describe("Cannot read", path, err);
            return false;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            bytes.clear();
            error = "Cannot read \"" + path + "\": the file is larger than " + std::to_string(maxBytes >> 20) +
                    " MB";
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::string WithDefaultExtension(const std::string& path, std::string_view extension) {
    if (std::filesystem::path(path).has_extension()) return path;
    std::string out = path;
    if (!extension.starts_with('.')) out += '.';
    out += extension;
    return out;
}

}  // namespace fadewise
