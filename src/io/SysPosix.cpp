// The file layer's system calls on POSIX, straight through to the kernel.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <vector>

#include "io/OpenFlagsPosix.h"
#include "io/Sys.h"

namespace braidwell::sys {
namespace {

// Thin wrappers that turn a NativeFile back into an int descriptor, make one kernel call and
// report failure as -1, kNoFile or nothing, with errno left for LastError() to read. It must be
// read before another call can overwrite it. Transfers, opens and size changes start again when a
// signal interrupts them, so callers do not see EINTR from those.
int Descriptor(NativeFile file) { return static_cast<int>(file); }

}  // namespace

int LastError() { return errno; }

NativeFile Open(const char* path, OpenMode mode) {
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor out of programs started by exec. The mode 0666, cut down by
    // the umask, matters only when the flags create the file.
    fd = ::open(path, OpenFlagsFor(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoFile : fd;
}

std::ptrdiff_t Read(NativeFile file, void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::read(Descriptor(file), buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::ptrdiff_t Write(NativeFile file, const void* buffer, std::size_t count) {
  ssize_t n;
  do {
    n = ::write(Descriptor(file), buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

std::ptrdiff_t PRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset) {
  ssize_t n;
  do {
    n = ::pread(Descriptor(file), buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

std::ptrdiff_t PWrite(NativeFile file, const void* buffer, std::size_t count, std::int64_t offset) {
  ssize_t n;
  do {
    n = ::pwrite(Descriptor(file), buffer, count, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

// The kernel advances the local `from` and `to` instead of the files' own positions. It may copy
// fewer than `count` bytes, so the caller must advance its offsets by the result.
std::ptrdiff_t CopyFileRange(NativeFile in, std::int64_t in_offset, NativeFile out,
                             std::int64_t out_offset, std::size_t count) {
  auto from = static_cast<off_t>(in_offset);
  auto to = static_cast<off_t>(out_offset);
  ssize_t n;
  do {
    n = ::copy_file_range(Descriptor(in), &from, Descriptor(out), &to, count, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

int Truncate(NativeFile file, std::int64_t size) {
  int result;
  do {
    result = ::ftruncate(Descriptor(file), static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result;
}

int Reserve(NativeFile file, std::int64_t size) {
  int result;
  do {
    result = ::fallocate(Descriptor(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result;
}

// Not repeated on EINTR: Linux has freed the descriptor by then, and a second close could hit a
// file another thread has just opened under the same number.
int Close(NativeFile file) { return ::close(Descriptor(file)); }

std::int64_t FileSize(NativeFile file) {
  struct stat info {};
  if (::fstat(Descriptor(file), &info) != 0) return -1;
  return info.st_size;
}

bool IsRegularFile(NativeFile file) {
  struct stat info {};
  return ::fstat(Descriptor(file), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileInfo> Stat(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return std::nullopt;
  // `link` keeps its default false, since stat() follows links and describes their target.
  return FileInfo{S_ISREG(info.st_mode), S_ISDIR(info.st_mode), info.st_size};
}

std::optional<FileInfo> StatEntry(const char* path) {
  struct stat info {};
  if (::lstat(path, &info) != 0) return std::nullopt;
  if (S_ISLNK(info.st_mode)) return FileInfo{false, false, 0, true};
  return FileInfo{S_ISREG(info.st_mode), S_ISDIR(info.st_mode), info.st_size};
}

int RenameNoReplace(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  // EINVAL and ENOSYS mean that the flag or the call is not supported here. Any other error,
  // EEXIST for a taken name included, is the answer itself.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without an atomic no-replace rename: a hard link fails on an
  // existing name just the same.
  if (::link(from, to) != 0) return -1;
  ::unlink(from);
  return 0;
}

int Rename(const char* from, const char* to) { return std::rename(from, to); }

int Unlink(const char* path) { return ::unlink(path); }

int MakeFolder(const char* path) {
  if (::mkdir(path, 0777) == 0) return 0;
  // Saved because stat() may overwrite it. EEXIST also comes up when a plain file has the name,
  // and that stays a failure.
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  errno = error;
  return -1;
}

int ListFolder(const char* path, std::vector<std::string>& names) {
  names.clear();
  DIR* folder = ::opendir(path);
  if (folder == nullptr) return -1;
  // readdir() returns null both at the end and on an error; only an errno that was zero beforehand
  // tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  // Taken before closedir() can change it. On failure `names` may hold the entries read so far.
  const int error = errno;
  ::closedir(folder);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return 0;
}

NativeFile OpenUnnamed(const char* folder) {
#ifdef O_TMPFILE
  int fd;
  do {
    fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoFile : fd;
#else
  (void)folder;
  errno = EOPNOTSUPP;
  return kNoFile;
#endif
}

// AT_SYMLINK_FOLLOW is needed because the /proc entry is itself a link: without it the call would
// try to link that entry, not the open file.
int LinkUnnamed(NativeFile file, const char* to) {
  // Through /proc, as linking by descriptor itself needs a privilege.
  return ::linkat(AT_FDCWD, PathOfOpenFile(file).c_str(), AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

// Descriptor 5 gives "/proc/self/fd/5", which works only while that descriptor is open and /proc
// is mounted; PendingOutputs checks it with Stat() before relying on it.
std::string PathOfOpenFile(NativeFile file) { return "/proc/self/fd/" + std::to_string(file); }

}  // namespace braidwell::sys
