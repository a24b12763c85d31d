// The system calls the file layer is built on. Production links Sys.cpp; a test
// build can link another definition of these functions to inject faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace braidwell::sys {

// Each returns what the POSIX call of the same name returns and leaves errno set
// on failure.
int Open(const char* path, int flags, mode_t mode);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Write(int fd, const void* buffer, std::size_t count);
ssize_t PRead(int fd, void* buffer, std::size_t count, std::int64_t offset);
ssize_t PWrite(int fd, const void* buffer, std::size_t count, std::int64_t offset);
int Close(int fd);
// The size of an open file, or -1.
std::int64_t FileSize(int fd);
// Moves `from` to `to` and fails with EEXIST when `to` exists.
int RenameNoReplace(const char* from, const char* to);
int Unlink(const char* path);

}  // namespace braidwell::sys
