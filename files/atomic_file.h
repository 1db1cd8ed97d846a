// Writing a file so that nothing that belongs to an existing one is lost,
// and reading one without ever blocking. No Qt; one implementation file per
// system (atomic_file_posix.cpp).
//
// How a write reaches its target:
//  - A new file, or an existing regular file whose owner, group, mode,
//    ACL and extended attributes can all be carried over to a fresh file:
//    the bytes go to a temporary file beside the target, which is flushed
//    to disk and renamed over it.
//  - An existing regular file for which that is not possible (it has more
//    than one name, or its owner, group, ACL or attributes cannot be set on
//    a new file by this user): written in place. Its old content is first
//    copied to a backup file beside it, so that a process killed half way
//    leaves the old content in the file or in the backup; the backup is
//    removed once the new content is on disk.
//  - Anything else that exists and is not a folder (a device, a FIFO, a
//    socket, a /proc/self/fd link): written through in place, never
//    renamed over. A FIFO that nobody reads is refused at once.
//  - A symbolic link is followed to the file it names, which is written
//    (or created, when the link dangles); the link stays.
// A file this user may not write is refused and left as it was. After a
// success or a reported failure no temporary or backup file is left behind
// (except a backup that a failed restore still needs; the error names it).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace fadewise {

struct FileWriteResult {
    bool ok = false;
    std::string error;  // a sentence for the user when !ok, naming the path
};

struct FileWriterState;

// One write to one target, in two steps: Open checks that the target can be
// written (and opens a device or FIFO) without changing anything, so a
// caller can refuse early, before slow work; Write writes the bytes. Write
// calls Open itself when the caller did not.
class FileWriter {
public:
    explicit FileWriter(std::string path);
    // The process's standard output, written as it is (never closed).
    static FileWriter StandardOutput();
    ~FileWriter();
    FileWriter(FileWriter&&) noexcept;
    FileWriter& operator=(FileWriter&&) noexcept;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    FileWriteResult Open();
    // Once per writer; the target is closed afterwards.
    FileWriteResult Write(std::string_view bytes);

private:
    std::unique_ptr<FileWriterState> state_;
};

// FileWriter(path).Write(bytes).
FileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads a whole regular file; false with `error` set (naming the path) when
// it cannot be read, is not a regular file (a folder, FIFO, device or
// socket: refused at once, never waited on), or is larger than maxBytes.
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t{256} << 20;
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error,
                   std::size_t maxBytes = kDefaultMaxReadBytes);

// The extension rule of the save dialogs: "%s.<ext>" only when the chosen
// file name has no extension; any other extension is kept. `extension` may
// be given with or without its dot ("seq" or ".seq"). A name that only
// begins with a dot (".seq") counts as having no extension.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);

}  // namespace fadewise
