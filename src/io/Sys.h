// The system calls the file layer is built on. Production links Sys.cpp; a test
// build can link another definition of these functions to inject faults.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace braidwell::sys {

// Each returns what the POSIX call of the same name returns and leaves errno set
// on failure.
int Open(const char* path, int flags, mode_t mode);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Write(int fd, const void* buffer, std::size_t count);
ssize_t PRead(int fd, void* buffer, std::size_t count, std::int64_t offset);
ssize_t PWrite(int fd, const void* buffer, std::size_t count, std::int64_t offset);
// Copies up to `count` bytes from the current position of `fd_in` to the current
// position of `fd_out` inside the kernel (copy_file_range), moving both positions.
ssize_t CopyFileRange(int fd_in, int fd_out, std::size_t count);
// Cuts or extends an open file to `size` bytes (ftruncate).
int Truncate(int fd, std::int64_t size);
int Close(int fd);
// The size of an open file, or -1.
std::int64_t FileSize(int fd);
// True when an open file is a regular file (not a folder, pipe or device).
bool IsRegularFile(int fd);
// Fills `info` with what is known of the file at `path` (stat).
int Stat(const char* path, struct stat* info);
// Moves `from` to `to` and fails with EEXIST when `to` exists.
int RenameNoReplace(const char* from, const char* to);
// Moves `from` to `to`, replacing whatever `to` names (rename).
int Rename(const char* from, const char* to);
int Unlink(const char* path);
// Creates a file without a name in `folder`, open for reading and writing
// (O_TMPFILE); -1 with errno set where the system or the file system cannot.
int OpenUnnamed(const char* folder, mode_t mode);
// Gives the unnamed file open as `fd` the name `to`; fails with EEXIST when
// `to` exists, so that it never replaces a file.
int LinkUnnamed(int fd, const char* to);
// The path through which an unnamed file open as `fd` can be opened again.
[[nodiscard]] std::string PathOfOpenFile(int fd);
// Replaces `names` with the entry names of the folder at `path`, "." and ".."
// left out, in no particular order; -1 with errno set when it cannot be read.
int ListFolder(const char* path, std::vector<std::string>& names);

}  // namespace braidwell::sys
