// The writer and reader of atomic_file.h on POSIX systems.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

#include "files/atomic_file.h"
#include "files/file_identity_posix.h"

namespace fadewise {

namespace {

std::string Describe(const std::string& what, const std::string& path, int err) {
    return what + " \"" + path + "\": " + std::strerror(err);
}

std::string Describe(const std::string& what, const std::string& path, const std::string& why) {
    return what + " \"" + path + "\": " + why;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

void SyncDirectory(const std::string& dir) {
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    ::fsync(dirFd);
    ::close(dirFd);
}

// A new file beside `target`, O_EXCL with a fresh name per attempt so two
// saves never share one. The temporary name is short, so a target name
// near the length limit still leaves room for it; a backup is named after
// its file so that a user who finds one knows whose it is.
int CreateBeside(const std::string& target, const char* kind, mode_t mode, std::string& created, int& err) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(counter++);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string token = unique + "-" + std::to_string(rd() % 100000);
        const bool backup = std::strcmp(kind, "backup") == 0 && attempt < 8;
        created = DirectoryOf(target) + "/" +
                  (backup ? NameOf(target) + ".fadewise-backup-" + token : ".fadewise-" + token + "." + kind);
        const int fd = ::open(created.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) return fd;
        err = errno;
        if (err == ENAMETOOLONG && backup) {
            attempt = 7;  // the short name next
            continue;
        }
        if (err != EEXIST) return -1;
    }
    return -1;
}

// Follows the symbolic links of the last path component to the file they
// name, which need not exist. A link the kernel keeps for an open file
// (/proc/self/fd/N, and /dev/stdout through it) names no path that could be
// renamed over: `magic` tells the caller to write through it.
struct LinkTarget {
    std::string path;
    bool magic = false;
    int error = 0;
};

LinkTarget FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {current, false, 0};
        char dir[PATH_MAX];
        if (::realpath(DirectoryOf(current).c_str(), dir) != nullptr && std::strncmp(dir, "/proc/", 6) == 0)
            return {current, true, 0};
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return {current, false, errno};
        target.resize(static_cast<size_t>(n));
        if (target.empty() || target.front() != '/') target = DirectoryOf(current) + "/" + target;
        current = target;
    }
    return {current, false, ELOOP};
}

// Copies the whole of `from`, from its start, to where `to` stands.
bool CopyContent(int from, int to, int& err) {
    char buf[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buf, sizeof buf, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) return true;
        if (!WriteAll(to, std::string_view(buf, static_cast<size_t>(n)), err)) return false;
        at += n;
    }
}

bool FailWith(int& err) {
    if (err == 0) err = errno;
    return false;
}

// Gives `fd` exactly `bytes` (or the whole content of `sourceFd` when it is
// not -1) and puts it on disk.
bool Overwrite(int fd, std::string_view bytes, int sourceFd, int& err) {
    if (::lseek(fd, 0, SEEK_SET) < 0) return FailWith(err);
    if (sourceFd >= 0 ? !CopyContent(sourceFd, fd, err) : !WriteAll(fd, bytes, err)) return false;
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(fd, end) != 0 || ::fsync(fd) != 0) return FailWith(err);
    return true;
}

std::string SizeText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

struct FileWriterState {
    enum class Kind { Unchecked, New, Regular, Special };
    std::string path;    // as the caller named it: every message says this
    std::string target;  // after symbolic links
    Kind kind = Kind::Unchecked;
    int fd = -1;  // Special: opened by Open
    bool ownsFd = true;
    bool written = false;
    struct stat existing {};

    FileWriteResult Fail(int err) const { return {false, Describe("Cannot write", path, err)}; }
    FileWriteResult Fail(const std::string& why) const { return {false, Describe("Cannot write", path, why)}; }

    FileWriteResult OpenSpecial();
    FileWriteResult CheckRegular();
    FileWriteResult CheckFolder();
    FileWriteResult WriteSpecial(std::string_view bytes);
    FileWriteResult WriteByRename(std::string_view bytes, bool& notCarried);
    FileWriteResult WriteInPlace(std::string_view bytes);
    void CloseFd() {
        if (fd >= 0 && ownsFd) ::close(fd);
        fd = -1;
    }
};

FileWriteResult FileWriterState::OpenSpecial() {
    // O_NONBLOCK only for the open: a FIFO without a reader fails with ENXIO
    // instead of waiting for one for ever. O_TRUNC empties a regular file
    // reached through /proc, as any program writing a named file would.
    fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_TRUNC);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        if (err == ENXIO && ::stat(target.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            return Fail("it is a pipe (FIFO) that no program is reading");
        if (err == ENXIO && ::stat(target.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return Fail("it is a socket, which cannot be written as a file");
        return Fail(err);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    kind = Kind::Special;
    return {true, {}};
}

// The old file stays as it is unless this user may write it; the folder
// must take the temporary file or the backup.
FileWriteResult FileWriterState::CheckRegular() {
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM) return Fail("the file is write-protected (" + std::string(std::strerror(err)) + ")");
        return Fail(err);
    }
    kind = Kind::Regular;
    return CheckFolder();
}

FileWriteResult FileWriterState::CheckFolder() {
    const std::string dir = DirectoryOf(target);
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int err = errno;
        if (kind == Kind::Regular && (err == EACCES || err == EPERM))
            return Fail("its folder does not allow a new file beside it (" + std::string(std::strerror(err)) + ")");
        return Fail(err);
    }
    return {true, {}};
}

FileWriter::FileWriter(std::string path) : state_(std::make_unique<FileWriterState>()) {
    state_->path = std::move(path);
}

FileWriter FileWriter::StandardOutput() {
    FileWriter writer("standard output");
    writer.state_->kind = FileWriterState::Kind::Special;
    writer.state_->fd = STDOUT_FILENO;
    writer.state_->ownsFd = false;
    return writer;
}

FileWriter::~FileWriter() {
    if (state_) state_->CloseFd();
}

FileWriter::FileWriter(FileWriter&&) noexcept = default;
FileWriter& FileWriter::operator=(FileWriter&&) noexcept = default;

FileWriteResult FileWriter::Open() {
    FileWriterState& s = *state_;
    if (s.kind != FileWriterState::Kind::Unchecked) return {true, {}};
    if (s.path.empty()) return {false, "Cannot write a file without a name"};
    const LinkTarget link = FollowLinks(s.path);
    if (link.error != 0) return s.Fail(link.error);
    s.target = link.path;
    if (link.magic) return s.OpenSpecial();
    if (::stat(s.target.c_str(), &s.existing) != 0) {
        if (errno != ENOENT) return s.Fail(errno);
        s.kind = FileWriterState::Kind::New;
        const FileWriteResult folder = s.CheckFolder();
        if (!folder.ok) s.kind = FileWriterState::Kind::Unchecked;
        return folder;
    }
    if (S_ISDIR(s.existing.st_mode)) return s.Fail(EISDIR);
    if (!S_ISREG(s.existing.st_mode)) return s.OpenSpecial();
    const FileWriteResult checked = s.CheckRegular();
    if (!checked.ok) s.kind = FileWriterState::Kind::Unchecked;
    return checked;
}

FileWriteResult FileWriter::Write(std::string_view bytes) {
    FileWriterState& s = *state_;
    if (s.written) return s.Fail("it was written already");
    if (const FileWriteResult opened = Open(); !opened.ok) return opened;
    s.written = true;
    switch (s.kind) {
        case FileWriterState::Kind::Special:
            return s.WriteSpecial(bytes);
        case FileWriterState::Kind::New: {
            bool notCarried = false;
            return s.WriteByRename(bytes, notCarried);
        }
        default:
            break;
    }
    // More than one name: a rename would part this name from the others.
    if (s.existing.st_nlink > 1) return s.WriteInPlace(bytes);
    bool notCarried = false;
    FileWriteResult renamed = s.WriteByRename(bytes, notCarried);
    return notCarried ? s.WriteInPlace(bytes) : renamed;
}

namespace {

// A reader that goes away mid-write must give an error, not end the
// program with SIGPIPE: the editor would lose its unsaved work.
bool WriteWithoutSigpipe(int fd, std::string_view bytes, int& err) {
    sigset_t pipeOnly, before;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    const bool ok = WriteAll(fd, bytes, err);
    if (!ok && err == EPIPE && !wasPending) {
        const struct timespec now {};
        sigtimedwait(&pipeOnly, nullptr, &now);  // the SIGPIPE this write raised
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ok;
}

}  // namespace

FileWriteResult FileWriterState::WriteSpecial(std::string_view bytes) {
    int err = 0;
    bool ok = WriteWithoutSigpipe(fd, bytes, err);
    if (ownsFd) {
        if (::close(fd) != 0 && ok && errno != EINTR) {
            err = errno;
            ok = false;
        }
        fd = -1;
    }
    return ok ? FileWriteResult{true, {}} : Fail(err);
}

// `notCarried`: the bytes were fine, but what belongs to the old file could
// not be given to the new one; nothing was changed.
FileWriteResult FileWriterState::WriteByRename(std::string_view bytes, bool& notCarried) {
    std::string tempPath;
    int err = 0;
    const int tmp = CreateBeside(target, "tmp", 0666, tempPath, err);
    if (tmp < 0) return Fail(err);
    bool ok = WriteAll(tmp, bytes, err);
    if (ok && kind == Kind::Regular && !CarryOverIdentity(target, existing, tmp)) {
        notCarried = true;
        ok = false;
    }
    if (ok && ::fsync(tmp) != 0) {
        err = errno;
        ok = false;
    }
    if (::close(tmp) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        return notCarried ? FileWriteResult{} : Fail(err);
    }
    // Makes the rename itself durable; the file is already complete, so a
    // failure here is not reported.
    SyncDirectory(DirectoryOf(target));
    return {true, {}};
}

// The old content goes to a backup first, whole and on disk under its
// name, before the file is touched: a process killed at any later point
// leaves it there.
FileWriteResult FileWriterState::WriteInPlace(std::string_view bytes) {
    const int file = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (file < 0) return Fail(errno);
    std::string backupPath;
    int err = 0;
    const int backup = CreateBeside(target, "backup", 0600, backupPath, err);
    if (backup < 0) {
        ::close(file);
        return Fail("no backup of its old content can be made beside it (" + std::string(std::strerror(err)) + ")");
    }
    const std::string dir = DirectoryOf(target);
    if (!CopyContent(file, backup, err) || ::fsync(backup) != 0) {
        if (err == 0) err = errno;
        ::close(file);
        ::close(backup);
        ::unlink(backupPath.c_str());
        return Fail(err);
    }
    SyncDirectory(dir);
    const bool written = Overwrite(file, bytes, -1, err);
    // After a failure the old content goes back; the backup stays only when
    // even that fails, and the message says where it is.
    int restoreErr = 0;
    const bool keepBackup = !written && !Overwrite(file, {}, backup, restoreErr);
    ::close(file);
    ::close(backup);
    if (keepBackup)
        return Fail(std::string(std::strerror(err)) + "; its old content is kept in \"" + backupPath + "\"");
    ::unlink(backupPath.c_str());
    SyncDirectory(dir);
    return written ? FileWriteResult{true, {}} : Fail(err);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, std::size_t maxBytes) {
    bytes.clear();
    // Anything but a regular file is refused before it is opened: a FIFO
    // would wait for a writer, a device may never end. O_NONBLOCK and the
    // second look after opening cover a file swapped in meanwhile.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = Describe("Cannot read", path, "not a regular file");
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Describe("Cannot read", path, errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = Describe("Cannot read", path, "not a regular file");
        return false;
    }
    const std::string tooLarge = Describe("Cannot read", path, "the file is larger than " + SizeText(maxBytes));
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = tooLarge;
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            const int err = errno;
            ::close(fd);
            if (n == 0) return true;
            bytes.clear();
            error = n < 0 ? Describe("Cannot read", path, err) : tooLarge;
            return false;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace fadewise
