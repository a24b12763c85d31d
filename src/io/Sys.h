// The system calls the file layer is built on, the same on every platform.
// Production links one definition per platform (SysPosix.cpp, SysWindows.cpp);
// a test build can link another definition of these functions to inject faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace braidwell::sys {

// An open file as the system knows it: a descriptor on POSIX, a HANDLE on
// Windows. kNoFile is -1 on both (INVALID_HANDLE_VALUE is -1 too).
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

enum class OpenMode {
  kRead,          // an existing file, read only; others may read it too
  kCreate,        // created or emptied, read and write
  kReadWrite,     // an existing file, read and write
  kAppend,        // an existing file, writes go after its last byte
  kOpenOrCreate,  // created when missing, kept as it is otherwise, read and write
  kCreateNew,     // created, read and write; fails when anything, even a link, has the name
};

// What is known of a path without opening it.
struct FileInfo {
  bool regular = false;  // a regular file (not a folder, pipe or device)
  bool folder = false;
  std::int64_t size = 0;
  bool link = false;  // a symbolic link (or on Windows a reparse point): only from StatEntry()
};

// Every call that fails leaves the platform's own error code for LastError():
// errno on POSIX, GetLastError() on Windows. IoError turns it into a message.
[[nodiscard]] int LastError();

// kNoFile on failure.
[[nodiscard]] NativeFile Open(const char* path, OpenMode mode);
// Bytes moved, 0 at the end of the file (or when nothing could be written), -1
// on failure.
std::ptrdiff_t Read(NativeFile file, void* buffer, std::size_t count);
std::ptrdiff_t Write(NativeFile file, const void* buffer, std::size_t count);
// Positioned forms; they leave the current position alone.
std::ptrdiff_t PRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset);
std::ptrdiff_t PWrite(NativeFile file, const void* buffer, std::size_t count, std::int64_t offset);
// Copies up to `count` bytes from `in_offset` of `in` to `out_offset` of `out`
// inside the kernel, leaving both positions alone. Where it cannot
// (CopyNotPossible() of the error), the caller copies through memory.
std::ptrdiff_t CopyFileRange(NativeFile in, std::int64_t in_offset, NativeFile out,
                             std::int64_t out_offset, std::size_t count);
// Cuts or extends an open file to `size` bytes; the position stays. 0 or -1.
int Truncate(NativeFile file, std::int64_t size);
// Sets aside room on the disk for the first `size` bytes of `file` without
// changing its size, so that the writes that follow find it ready. 0 or -1.
int Reserve(NativeFile file, std::int64_t size);
// 0 or -1; the file is closed either way.
int Close(NativeFile file);
// The size of an open file, or -1.
std::int64_t FileSize(NativeFile file);
// True when an open file is a regular file (not a folder, pipe or device).
bool IsRegularFile(NativeFile file);
// What `path` names, or nothing when it cannot be looked at (missing, say).
[[nodiscard]] std::optional<FileInfo> Stat(const char* path);
// What the folder entry `path` is itself: a link is not followed but reported
// as one (FileInfo::link), with nothing else set.
[[nodiscard]] std::optional<FileInfo> StatEntry(const char* path);
// Moves `from` to `to`; fails (NameTaken() of the error) when `to` exists.
int RenameNoReplace(const char* from, const char* to);
// Moves `from` to `to`, replacing whatever `to` names.
int Rename(const char* from, const char* to);
int Unlink(const char* path);
// Makes the folder `path` (its parent must exist); 0 also when it is there already.
int MakeFolder(const char* path);
// Creates a file without a name in `folder`, open for reading and writing;
// kNoFile where the system or the file system cannot.
[[nodiscard]] NativeFile OpenUnnamed(const char* folder);
// Gives the unnamed file `file` the name `to`; fails (NameTaken() of the
// error) when `to` exists, so that it never replaces a file.
int LinkUnnamed(NativeFile file, const char* to);
// The path through which an unnamed file can be opened again.
[[nodiscard]] std::string PathOfOpenFile(NativeFile file);
// Replaces `names` with the entry names of the folder at `path`, "." and ".."
// left out, in no particular order; -1 when it cannot be read.
int ListFolder(const char* path, std::vector<std::string>& names);

// What an error code of LastError() means to the callers that branch on it
// (SystemErrorPosix.cpp, SystemErrorWindows.cpp).
// The name asked for exists already.
[[nodiscard]] bool NameTaken(int error);
// A folder on the way to the path may be missing (or be no folder).
[[nodiscard]] bool PathNotFound(int error);
// The kernel cannot copy between these files: copy through memory instead.
[[nodiscard]] bool CopyNotPossible(int error);
// The failure concerns the file written to (no room, a size limit), not the
// file read from.
[[nodiscard]] bool WritingFailed(int error);

}  // namespace braidwell::sys
