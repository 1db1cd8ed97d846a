// A save over an existing file must leave either the old file or the new
// one, whole, whenever the process dies; and a save that cannot be done must
// say so and leave the old file alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/sequence.h"
#include "files/atomic_file.h"
#include "files/sequence_file.h"

namespace fadewise {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Two distinct full sequences, written as Save writes them.
std::string SequenceBytes(int variant) {
    Sequence s;
    for (int i = 0; i < MaxItems; ++i) s.InsertRow(i % kChannelCount, 0, 10 + 10 * (i + variant), (i * 7 + variant) % 101);
    s.SetLoopText(0, std::to_string(variant));
    auto bytes = WriteSequenceFile(s);
    return bytes ? *bytes : std::string();
}

class CrashSafeSave : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("fadewise-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A file with a second name cannot be replaced by a rename: it is written
// in place, after its old content went to a backup beside it.
// In place, a small file goes out in one write that a kill cannot split;
// megabytes are copied page by page, so kills land half way through.
struct SavePath {
    const char* name;
    bool secondName;
    size_t bulk;  // bytes of filler after the sequence; 0: a plain sequence
};

std::string Content(int variant, size_t bulk) {
    std::string bytes = SequenceBytes(variant);
    for (size_t i = 0; i < bulk; ++i) bytes += static_cast<char>('a' + (i * 7 + static_cast<size_t>(variant)) % 26);
    return bytes;
}

class KilledSave : public CrashSafeSave, public ::testing::WithParamInterface<SavePath> {};

// After a kill: the old or the new content, whole, in the file, or, while
// the file is being written in place, whole in the backup beside it.
void ExpectOldOrNew(const fs::path& target, const std::string& oldBytes, const std::string& newBytes, int k,
                    int& sawOld, int& sawNew, int& sawBackup) {
    const std::string now = ReadAll(target);
    if (now == oldBytes) {
        ++sawOld;
        return;
    }
    if (now == newBytes) {
        ++sawNew;
        return;
    }
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(target.filename().string() + ".fadewise-backup-", 0) != 0) continue;
        const std::string saved = ReadAll(entry.path());
        if (saved == oldBytes || saved == newBytes) {
            ++sawBackup;
            return;
        }
    }
    ADD_FAILURE() << "kill " << k << " left a file of " << now.size() << " bytes that is neither version, and no backup";
}

TEST_P(KilledSave, LeavesOldOrNewContentWhole) {
    const std::string oldBytes = Content(1, GetParam().bulk);
    const std::string newBytes = Content(2, GetParam().bulk);
    ASSERT_FALSE(oldBytes.empty());
    ASSERT_NE(oldBytes, newBytes);
    const fs::path target = dir_ / "show.seq";
    const fs::path second = dir_ / "second-name.seq";

    // Time one save so the kill points spread over its whole length.
    ASSERT_TRUE(WriteFileAtomically(target.string(), oldBytes).ok);
    if (GetParam().secondName) fs::create_hard_link(target, second);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(WriteFileAtomically(target.string(), oldBytes).ok);
    const auto saveUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 5 + 1;

    constexpr int kKills = 120;
    int sawOld = 0, sawNew = 0, sawBackup = 0;
    for (int k = 0; k < kKills; ++k) {
        ASSERT_TRUE(WriteFileAtomically(target.string(), oldBytes).ok);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Save the new sequence over and over, so every kill lands in
            // some phase of a save (create, write, sync, rename, or backup,
            // write in place, sync, remove the backup).
            for (;;) {
                WriteFileAtomically(target.string(), newBytes);
                WriteFileAtomically(target.string(), oldBytes);
            }
        }
        // Kill points from the start of the first save to a few saves in.
        ::usleep(static_cast<useconds_t>(saveUs * 3 * k / kKills));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        ExpectOldOrNew(target, oldBytes, newBytes, k, sawOld, sawNew, sawBackup);
        if (GetParam().secondName) {
            ASSERT_TRUE(fs::equivalent(target, second)) << "the names were parted";
        }

        // What a killed save leaves behind (a temporary file or a backup)
        // never replaces the target.
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path() != target && entry.path() != second) fs::remove(entry.path());
    }
    EXPECT_EQ(sawOld + sawNew + sawBackup, kKills);
    RecordProperty("killsThatFoundTheBackup", sawBackup);
}

INSTANTIATE_TEST_SUITE_P(Paths, KilledSave,
                         ::testing::Values(SavePath{"rename", false, 0}, SavePath{"inPlace", true, 0},
                                           SavePath{"inPlaceLarge", true, 4u << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashSafeSave, UnwritableFolderReportsFailureAndKeepsOldFile) {
    const fs::path target = dir_ / "show.seq";
    const std::string oldBytes = SequenceBytes(1);
    ASSERT_TRUE(WriteFileAtomically(target.string(), oldBytes).ok);

    // root may write anywhere, so as root the save runs in a child that
    // gives up root first: the folder (0755, owned by root) is then not
    // writable. Anyone else gets a folder without write permission.
    const bool root = ::geteuid() == 0;
    fs::permissions(dir_, root ? fs::perms(0755) : fs::perms(0555), fs::perm_options::replace);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const FileWriteResult r = WriteFileAtomically(target.string(), SequenceBytes(2));
        ::_exit(r.ok ? 1 : (r.error.empty() ? 2 : 0));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: failed without a message, 3: could not drop root";
    EXPECT_EQ(ReadAll(target), oldBytes);
}

}  // namespace
}  // namespace fadewise
