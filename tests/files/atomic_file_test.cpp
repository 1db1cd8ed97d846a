// Saving never damages an existing file, and failures are reported.
#include "files/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fadewise {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fadewise-atomic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Contents(const std::string& path) {
        std::string bytes, error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error;
        return bytes;
    }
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
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(WriteFileAtomically(target, "old").ok);
    ::chmod(target.c_str(), 0640);
    const auto result = WriteFileAtomically(target, binary);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Contents(target), binary);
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
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), "new");
}

TEST_F(AtomicFileTest, FailuresAreReportedAndChangeNothing) {
    // Run as root in CI, so permissions cannot make a folder unwritable:
    // a regular file used as a folder, a missing folder and /proc can.
    const std::string regular = Path("plain");
    ASSERT_TRUE(WriteFileAtomically(regular, "keep").ok);
    ASSERT_TRUE(fs::create_directory(Path("folder")));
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
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "plain"}));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileWhole) {
    // A file size limit makes the write itself fail half way, as a full
    // disk would.
    const std::string target = Path("keep.seq");
    ASSERT_TRUE(WriteFileAtomically(target, "old contents").ok);
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = WriteFileAtomically(target, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(target), std::string::npos) << result.error;
    EXPECT_EQ(Contents(target), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"keep.seq"});
}

TEST_F(AtomicFileTest, ReadWholeFileRefusals) {
    std::string bytes, error;
    EXPECT_FALSE(ReadWholeFile(Path("none.seq"), bytes, error));
    EXPECT_NE(error.find("none.seq"), std::string::npos) << error;
    EXPECT_FALSE(ReadWholeFile(dir_.string(), bytes, error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(WriteFileAtomically(Path("big"), std::string(5000, 'b')).ok);
    EXPECT_FALSE(ReadWholeFile(Path("big"), bytes, error, 4999));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadWholeFile(Path("big"), bytes, error, 5000));
    EXPECT_EQ(bytes.size(), 5000u);
}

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
