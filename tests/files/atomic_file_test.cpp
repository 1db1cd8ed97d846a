// Saving never damages an existing file, and failures are reported.
#include "files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fadewise {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so every test gets
        // a fresh empty directory.
        std::string pattern = (fs::temp_directory_path() / "fadewise-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Removes the folder and everything the test left in it, including case folders and FIFOs.
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // A failed read only records a non-fatal expectation and returns whatever is in `bytes`, so
    // later comparisons still run and report.
    static std::string Contents(const std::string& path) {
        std::string bytes, error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    }
    // Sorted so listings can be compared with a fixed vector whatever order the directory iterator
    // yields.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesAndReplacesLeavingNoTemporaryFile) {
    const std::string target = Path("a.seq");
    std::string binary(70000, '\0');
    // 70000 bytes of a repeating pattern that includes zero bytes, so content is checked as
    // binary, not as text.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteFileAtomically(target, "old").ok);
    ::chmod(target.c_str(), 0640);
    const auto result = WriteFileAtomically(target, binary);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Contents(target), binary);
    // Only the target remains, so no temporary file outlived the replace.
    EXPECT_EQ(Names(), std::vector<std::string>{"a.seq"});
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, WritesThroughASymbolicLink) {
    const std::string real = Path("real.seq");
    const std::string link = Path("link.seq");
    ASSERT_TRUE(WriteFileAtomically(real, "old").ok);
    fs::create_symlink(real, link);
    ASSERT_TRUE(WriteFileAtomically(link, "new").ok);
    // The save must go through the link to its target and leave the link itself a link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
}

TEST_F(AtomicFileTest, FailuresAreReportedAndChangeNothing) {
    // Run as root in CI, so permissions cannot make a folder unwritable:
    // a regular file used as a folder, a missing folder and /proc can.
    const std::string regular = Path("plain");
    ASSERT_TRUE(WriteFileAtomically(regular, "keep").ok);
    ASSERT_TRUE(fs::create_directory(Path("folder")));
    // Each target must fail: a path under a regular file, a missing folder, a file under /proc, an
    // existing folder, and the empty path. The error must name the target, except for the empty
    // path, where there is nothing to name.
    const std::string targets[] = {regular + "/out.xseq", Path("missing/out.xseq"), "/proc/fadewise-out.xseq",
                                   Path("folder"), ""};
    for (const auto& target : targets) {
        const auto result = WriteFileAtomically(target, "bytes");
        EXPECT_FALSE(result.ok) << target;
        EXPECT_FALSE(result.error.empty()) << target;
        if (!target.empty()) {
            EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
        }
    }
    EXPECT_EQ(Contents(regular), "keep");
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    // The failures created nothing in the folder, neither temporary files nor the missing
    // subfolder.
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWhole) {
    // A file size limit makes the write itself fail half way, as a full
    // disk would.
    const std::string target = Path("keep.seq");
    ASSERT_TRUE(WriteFileAtomically(target, "old contents").ok);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ would otherwise end the process when the write passes the limit; with it ignored,
    // the write fails with an error the save has to report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, to 1000 bytes, so the 100000-byte save fails partway through
    // and the old limit can be restored.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are restored before any check, so the reads and listings below run
    // unrestricted.
    const auto result = WriteFileAtomically(target, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
    EXPECT_EQ(Contents(target), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.seq"});
}

// The unprivileged user the root-only cases switch to.
constexpr uid_t kNobody = 65534;

std::string XattrOf(const std::string& path, const char* name) {
    char value[512];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("<none>") : std::string(value, static_cast<size_t>(n));
}

// Runs the write in a child that is the unprivileged user when `asNobody`
// (only as root): the child's result comes back through a pipe.
FileWriteResult WriteAsUser(const std::string& path, const std::string& bytes, bool asNobody) {
    // Without asNobody, it runs in this process and there is no fork.
    if (!asNobody) return WriteFileAtomically(path, bytes);
    int fds[2];
    if (::pipe(fds) != 0) return {false, "pipe"};
    const pid_t child = ::fork();
    // The child closes its copy of the read end; only the parent reads.
    if (child == 0) {
        ::close(fds[0]);
        // The group is dropped before the user, since once the uid is unprivileged setgid would no
        // longer be allowed. On failure the child exits without writing, so the parent sees an
        // empty report.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
        const FileWriteResult r = WriteFileAtomically(path, bytes);
        // Report format: "1" or "0" for ok, then the error text; for example "0cannot write x"
        // becomes {false, "cannot write x"}.
        const std::string report = (r.ok ? "1" : "0") + r.error;
        (void)!::write(fds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string report;
    char buf[512];
    // The parent closed its write end, so read returns 0 once the child exits and the loop ends.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    // An empty report means the child wrote nothing, as when the exit at the setgid/setuid check
    // was taken.
    if (report.empty()) return {false, "the child could not become the unprivileged user"};
    return {report[0] == '1', report.substr(1)};
}

// One kind of target: `prepare` makes it in `dir` and gives the path to
// save to; after the save of "new", `check` looks at what is there. Each
// case also checks that no file but those prepare made is left.
struct TargetCase {
    const char* name;
    // Skipped unless the test runs with an effective uid of 0.
    bool rootOnly;
    bool asNobody;  // the save runs as the unprivileged user
    bool saves;     // false: the save must be refused with a message
    std::function<std::string(const std::string& dir)> prepare;
    std::function<void(const std::string& dir)> check;
};

// The stream is closed at the end of the inner block before chmod, and chmod sets the exact mode
// whatever the umask.
std::string Make(const std::string& path, const std::string& bytes, mode_t mode) {
    { std::ofstream(path, std::ios::binary) << bytes; }
    ::chmod(path.c_str(), mode);
    return path;
}

// Gives an empty string when the file cannot be opened, with no error.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a symbolic link reports itself, not its target; on failure the zeroed struct
// comes back.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

std::vector<TargetCase> TargetCases() {
    return {
        {"regular file keeps its mode", false, false, true,
         [](const std::string& d) { return Make(d + "/a.seq", "old", 0640); },
         [](const std::string& d) {
             EXPECT_EQ(Read(d + "/a.seq"), "new");
             // Masking with 07777 also compares the set-id and sticky bits, not just the
             // permissions.
             EXPECT_EQ(StatOf(d + "/a.seq").st_mode & 07777, 0640u);
         }},
        {"symbolic link", false, false, true,
         [](const std::string& d) {
             Make(d + "/real.seq", "old", 0644);
             // The link target is relative, so it resolves against the link's own folder.
             fs::create_symlink("real.seq", d + "/link.seq");
             return d + "/link.seq";
         },
         [](const std::string& d) {
             EXPECT_TRUE(fs::is_symlink(d + "/link.seq"));
             EXPECT_EQ(Read(d + "/real.seq"), "new");
         }},
        {"dangling symbolic link creates the file it names", false, false, true,
         [](const std::string& d) {
             fs::create_directory(d + "/sub");
             // sub/named.seq does not exist yet, so the save must create the file the link names
             // and keep the link.
             fs::create_symlink("sub/named.seq", d + "/link.seq");
             return d + "/link.seq";
         },
         [](const std::string& d) {
             EXPECT_TRUE(fs::is_symlink(d + "/link.seq"));
             EXPECT_EQ(Read(d + "/sub/named.seq"), "new");
         }},
        {"hard link: every name shows the new content", false, false, true,
         [](const std::string& d) {
             Make(d + "/a.seq", "old", 0644);
             fs::create_hard_link(d + "/a.seq", d + "/b.seq");
             return d + "/a.seq";
         },
         [](const std::string& d) {
             // Same inode and a link count of 2 show that a.seq was written in place; a replace by
             // rename would give a.seq a new inode and leave b.seq with "old".
             EXPECT_EQ(Read(d + "/b.seq"), "new");
             EXPECT_EQ(StatOf(d + "/a.seq").st_ino, StatOf(d + "/b.seq").st_ino);
             EXPECT_EQ(StatOf(d + "/a.seq").st_nlink, 2u);
         }},
        {"FIFO without a reader is refused at once", false, false, false,
         [](const std::string& d) {
             ::mkfifo((d + "/pipe").c_str(), 0600);
             // No reader opens the FIFO, so a save that opened it for writing in blocking mode
             // would wait; the refusal must come quickly.
             return d + "/pipe";
         },
         [](const std::string& d) { EXPECT_TRUE(S_ISFIFO(StatOf(d + "/pipe").st_mode)); }},
        {"/proc/self/fd link writes the open file", false, false, true,
         [](const std::string& d) {
             Make(d + "/open.seq", "old contents", 0644);
             // Static, so the descriptor stays open after prepare returns and /proc/self/fd/N
             // still names the file during the save; a later call closes the earlier descriptor.
             static int fd = -1;
             if (fd >= 0) ::close(fd);
             fd = ::open((d + "/open.seq").c_str(), O_RDONLY | O_CLOEXEC);
             return "/proc/self/fd/" + std::to_string(fd);
         },
         [](const std::string& d) { EXPECT_EQ(Read(d + "/open.seq"), "new"); }},
        {"character device is written, not replaced", true, false, true,
         [](const std::string& d) {
             ::mknod((d + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3));
             // Creating a device node needs root, hence rootOnly; the check requires that the node
             // is still a character device after the save.
             return d + "/null";
         },
         [](const std::string& d) { EXPECT_TRUE(S_ISCHR(StatOf(d + "/null").st_mode)); }},
        {"read-only file, unprivileged user", true, true, false,
         [](const std::string& d) {
             ::chmod(d.c_str(), 0777);
             // The folder is open to everyone, so the refusal has to come from the file's own 0444
             // mode, not from the folder.
             return Make(d + "/ro.seq", "old", 0444);
         },
         [](const std::string& d) { EXPECT_EQ(Read(d + "/ro.seq"), "old"); }},
        {"group-shared file keeps owner and group", true, true, true,
         [](const std::string& d) {
             // A folder of the group: the saver may write the file, not give
             // a new one root as its owner, so the file is written in place.
             EXPECT_EQ(::chown(d.c_str(), 0, kNobody), 0);
             ::chmod(d.c_str(), 02775);
             // The file is owned by root, with group rw for the unprivileged group.
             const std::string f = Make(d + "/shared.seq", "old", 0664);
             EXPECT_EQ(::chown(f.c_str(), 0, kNobody), 0);
             return f;
         },
         [](const std::string& d) {
             const struct stat st = StatOf(d + "/shared.seq");
             EXPECT_EQ(Read(d + "/shared.seq"), "new");
             // Owner root, group kept and mode 0664 all unchanged after the unprivileged save.
             EXPECT_EQ(st.st_uid, 0u);
             EXPECT_EQ(st.st_gid, kNobody);
             EXPECT_EQ(st.st_mode & 07777, 0664u);
         }},
        {"file with an ACL keeps it", false, false, true,
         [](const std::string& d) {
             const std::string f = Make(d + "/acl.seq", "old", 0640);
             // Grants the unprivileged user rw through the external setfacl tool, so the file has
             // an access ACL whose mask becomes rw.
             EXPECT_EQ(std::system(("setfacl -m u:65534:rw '" + f + "'").c_str()), 0);
             return f;
         },
         [](const std::string& d) {
             EXPECT_NE(XattrOf(d + "/acl.seq", "system.posix_acl_access"), "<none>");
             EXPECT_EQ(StatOf(d + "/acl.seq").st_mode & 07777, 0660u);  // the mask shows as group bits
         }},
        {"file with an extended attribute keeps it", false, false, true,
         [](const std::string& d) {
             const std::string f = Make(d + "/x.seq", "old", 0644);
             ::setxattr(f.c_str(), "user.fadewise.note", "kept", 4, 0);
             return f;
         },
         [](const std::string& d) { EXPECT_EQ(XattrOf(d + "/x.seq", "user.fadewise.note"), "kept"); }},
    };
}

TEST_F(AtomicFileTest, EveryKindOfTargetKeepsWhatBelongsToIt) {
    // The root-only cases and the switch to the unprivileged user depend on this.
    const bool root = ::geteuid() == 0;
    if (root) ::chmod(dir_.c_str(), 0755);  // the unprivileged user must reach the cases' folders
    int n = 0;
    for (const TargetCase& c : TargetCases()) {
        SCOPED_TRACE(c.name);
        // n is not advanced for skipped cases, so the case folders stay numbered without gaps.
        if (c.rootOnly && !root) continue;
        const std::string dir = Path("case" + std::to_string(n++));
        fs::create_directory(dir);
        const std::string target = c.prepare(dir);
        // Recorded after prepare, so the ACL comparison after a successful save checks that
        // whatever ACL the target had, or none, is unchanged.
        const std::string aclBefore = XattrOf(target, "system.posix_acl_access");
        std::vector<std::string> before;
        // Listed after prepare, so the files prepare made count as expected and anything new
        // afterwards counts as left over.
        for (const auto& e : fs::directory_iterator(dir)) before.push_back(e.path().filename().string());
        std::sort(before.begin(), before.end());

        const auto t0 = std::chrono::steady_clock::now();
        // The switch applies only as root; the asNobody cases are all rootOnly anyway.
        const FileWriteResult result = WriteAsUser(target, "new", c.asNobody && root);
        // A ten-second bound catches a save that blocks, such as opening the FIFO that has no
        // reader.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10)) << "the save waited";
        EXPECT_EQ(result.ok, c.saves) << result.error;
        if (!c.saves) {
            EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
        }
        c.check(dir);
        if (c.saves) {
            EXPECT_EQ(XattrOf(target, "system.posix_acl_access"), aclBefore);
        }

        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(dir)) after.push_back(e.path().filename().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "a temporary or backup file was left, or a name went away";
    }
}

// The reader is opened non-blocking first, so it does not wait for a writer and the writer's open
// then finds a reader.
TEST_F(AtomicFileTest, AFifoWithAReaderGetsTheBytesAndStaysAFifo) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    FileWriter writer(fifo);
    ASSERT_TRUE(writer.Open().ok);  // opens the FIFO: a trace can be checked before any traffic
    const FileWriteResult result = writer.Write("bytes through the pipe");
    ASSERT_TRUE(result.ok) << result.error;
    char buf[64] = {};
    const ssize_t n = ::read(reader, buf, sizeof buf);
    ::close(reader);
    // n is clamped at 0 so a failed read gives an empty string instead of a negative size.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(std::max<ssize_t>(n, 0))), "bytes through the pipe");
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
    EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

// Open on a new path creates nothing, fails for a missing folder and leaves an existing file's
// content as it was.
TEST_F(AtomicFileTest, OpenChecksWithoutChangingAnything) {
    FileWriter fresh(Path("new.seq"));
    EXPECT_TRUE(fresh.Open().ok);
    EXPECT_TRUE(Names().empty());
    FileWriter nowhere(Path("missing/new.seq"));
    EXPECT_FALSE(nowhere.Open().ok);
    const std::string kept = Make(Path("kept.seq"), "old", 0644);
    FileWriter existing(kept);
    EXPECT_TRUE(existing.Open().ok);
    EXPECT_EQ(Read(kept), "old");
}

// A FIFO, a folder and /dev/null must each be refused with "not a regular file"; opening the FIFO
// for reading with no writer would block the test.
TEST_F(AtomicFileTest, ReadRefusesWhatIsNotARegularFileAtOnce) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::string bytes, error;
    for (const std::string& path : {Path("pipe"), dir_.string(), std::string("/dev/null")}) {
        EXPECT_FALSE(ReadWholeFile(path, bytes, error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
}

TEST_F(AtomicFileTest, ReadWholeFileRefusals) {
    std::string bytes, error;
    EXPECT_FALSE(ReadWholeFile(Path("none.seq"), bytes, error));
    EXPECT_NE(error.find("none.seq"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile(dir_.string(), bytes, error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(WriteFileAtomically(Path("big"), std::string(5000, 'b')).ok);
    // The limit is inclusive: a 5000-byte file fails with a limit of 4999 and leaves `bytes`
    // empty, and succeeds with 5000.
    EXPECT_FALSE(ReadWholeFile(Path("big"), bytes, error, 4999));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadWholeFile(Path("big"), bytes, error, 5000));
    EXPECT_EQ(bytes.size(), 5000u);
}

// The extension, with or without its dot, is appended only when the last path component has none.
// An existing extension is kept in any case, dots in folder names are ignored, and a leading dot
// alone does not count: ".hidden" becomes ".hidden.seq".
TEST(WithDefaultExtension, AppendsOnlyWithoutAnExtension) {
    struct Case {
        const char* path;
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"show", "seq", "show.seq"},           {"show", ".xseq", "show.xseq"},
        {"show.seq", "seq", "show.seq"},       {"show.txt", "seq", "show.txt"},
        {"show.SEQ", "seq", "show.SEQ"},       {"dir.d/show", "seq", "dir.d/show.seq"},
        {"/tmp/a.b.c", "xseq", "/tmp/a.b.c"},  {".hidden", "seq", ".hidden.seq"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithDefaultExtension(c.path, c.ext), c.result) << c.path;
}

}  // namespace
}  // namespace fadewise
