// The file layer's system calls, straight through to the kernel.
#include "io/Sys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace braidwell::sys {

// Repeats the call when a signal interrupts it, as the read, write, copy and truncate wrappers
// below do, so that callers do not see EINTR from them. O_CLOEXEC keeps the descriptor out of
// programs started through exec. `mode` counts only when `flags` can create a file.
int Open(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::write(fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t PRead(int fd, void* buffer, std::size_t count, std::int64_t offset) {
  ssize_t n;
  do {
    n = ::pread(fd, buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t PWrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) {
  ssize_t n;
  do {
    n = ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t CopyFileRange(int fd_in, int fd_out, std::size_t count) {
  ssize_t n;
  do {
    // Null offsets make the kernel use and advance both files' own positions, so the next call
    // carries on where this one stopped.
    n = ::copy_file_range(fd_in, nullptr, fd_out, nullptr, count, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

int Truncate(int fd, std::int64_t size) {
  int result;
  do {
    result = ::ftruncate(fd, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result;
}

// Not repeated on EINTR: Linux has released the number by then, and a second close could hit a
// file another thread has just opened under it.
int Close(int fd) { return ::close(fd); }

std::int64_t FileSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return -1;
  return info.st_size;
}

bool IsRegularFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

int Stat(const char* path, struct stat* info) { return ::stat(path, info); }

int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS can mean that the flag or the call is not supported and lead to the link
  // below; any other error, such as EEXIST for a taken name, is final.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without an atomic no-replace rename: a hard link fails on an
  // existing name just the same.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

int Rename(const char* from, const char* to) { return std::rename(from, to); }

int Unlink(const char* path) { return ::unlink(path); }

int ListFolder(const char* path, std::vector<std::string>& names) {
  names.clear();
  DIR* folder = ::opendir(path);
  if (folder == nullptr) return -1;
  // readdir() returns null at the end and on failure alike; only errno, cleared beforehand, tells
  // the two apart.
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Kept at once, since closedir() may change errno.
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return 0;
}

int OpenUnnamed(const char* folder, mode_t mode) {
#ifdef O_TMPFILE
  int fd;
  do {
    // `folder` names the directory, not the file. O_EXCL is left out because it would forbid
    // LinkUnnamed() later.
    fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
#else
  (void)folder;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

int LinkUnnamed(int fd, const char* to) {
  // Through /proc, as linking by descriptor itself needs a privilege.
  return ::linkat(AT_FDCWD, PathOfOpenFile(fd).c_str(), AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

std::string PathOfOpenFile(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace braidwell::sys
