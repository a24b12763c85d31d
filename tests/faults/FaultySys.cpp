// The engine's system calls with a fault injector in front of the kernel
// (POSIX; the error codes armed are errno values).
#include "faults/FaultySys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "io/OpenFlagsPosix.h"
#include "io/Sys.h"

namespace braidwell::testing {
namespace {

// The mux copies on two threads and writes its index on a third, so the table is shared.
struct DescriptorTable {
  std::mutex mutex;
  std::map<sys::NativeFile, OpenFile> files;
};

// The table is built on first use, and C++ makes that initialisation thread-safe. Callers must
// lock its mutex themselves before touching `files`.
DescriptorTable& Descriptors() {
  static DescriptorTable descriptors;
  return descriptors;
}

// The byte count a faulty transfer moves instead of `count`.
std::size_t FaultyCount(const Fault* fault, std::size_t count) {
  // Callers turn kError faults away first, so the last line serves kShort: 5 bytes become 2, and 1
  // stays 1 because halving it would give 0, which reads as kNothing.
  if (fault == nullptr) return count;
  if (fault->kind == FaultKind::kNothing) return 0;
  return count > 1 ? count / 2 : count;
}

}  // namespace

const char* SysCallName(SysCall call) {
  switch (call) {
    case SysCall::kOpen:
      return "open";
    case SysCall::kRead:
      return "read";
    case SysCall::kWrite:
      return "write";
    case SysCall::kPRead:
      return "pread";
    case SysCall::kPWrite:
      return "pwrite";
    case SysCall::kCopy:
      return "copy";
    case SysCall::kTruncate:
      return "truncate";
    case SysCall::kReserve:
      return "reserve";
    case SysCall::kClose:
      return "close";
    case SysCall::kFileSize:
      return "size";
    case SysCall::kFileKind:
      return "kind";
    case SysCall::kStat:
      return "stat";
    case SysCall::kRename:
      return "rename";
    case SysCall::kReplace:
      return "replace";
    case SysCall::kUnlink:
      return "unlink";
    case SysCall::kListFolder:
      return "list";
  }
  // Reached only by a value outside the enumerators, since the switch names each of them.
  return "?";
}

FaultInjector& FaultInjector::Get() {
  static FaultInjector injector;
  return injector;
}

void FaultInjector::Arm(const Fault& fault, std::optional<Fault> also) {
  // Called before the lock is taken: it locks the same non-recursive mutex, so calling it under
  // the lock would deadlock. It also clears the counters and flags of the previous arming.
  ArmRecordOnly();
  std::lock_guard lock(mutex_);
  has_fault_ = true;
  fault_ = fault;
  also_ = also;
}

void FaultInjector::ArmRecordOnly() {
  std::lock_guard lock(mutex_);
  active_ = true;
  fault_rank_ = 0;
  also_rank_ = 0;
  has_fault_ = false;
  fired_ = false;
  also_fired_ = false;
  also_.reset();
  // Call numbers are positions in the log, so emptying it restarts the numbering at 0.
  log_.clear();
}

std::size_t FaultInjector::CallsSoFar() {
  std::lock_guard lock(mutex_);
  return log_.size();
}

void FaultInjector::Disarm() {
  std::lock_guard lock(mutex_);
  // The log and the fired flags stay as they are, so a test can still read them after disarming.
  active_ = false;
}

namespace {

// True when `fault` is meant for this call, the one numbered `any` among all
// calls, on `bytes` when it is positioned; `rank` counts the calls of the kind
// the fault counts.
bool Hits(const Fault& fault, SysCall call, const std::string& path, std::size_t any,
          std::optional<ByteRange> bytes, std::size_t& rank) {
  // Without `only`, the number counts calls of every kind on every path, and `rank` is left alone.
  if (!fault.only) return any == fault.call_number;
  // An empty `path_ending` matches every path.
  if (call != *fault.only || !path.ends_with(fault.path_ending)) return false;
  // The range is half-open: 4096 bytes at offset 4096 cover 4096 to 8191, so an `at_offset` of
  // 8192 misses. A call that passes no range never hits.
  if (fault.at_offset) {
    return bytes && bytes->offset <= *fault.at_offset &&
           *fault.at_offset < bytes->offset + static_cast<std::int64_t>(bytes->count);
  }
  // Only calls that passed the filters above are counted, and the comparison uses the count before
  // this call. With call_number 1, the first match compares 0 and moves on to 1, and the second
  // match hits.
  return rank++ == fault.call_number;
}

}  // namespace

// The pointer returned leads into the injector's own members and is read after the lock is
// released, so the injector must not be armed again while a system call is still using it.
const Fault* FaultInjector::Next(SysCall call, const std::string& path, bool writable,
                                 std::optional<ByteRange> bytes) {
  std::lock_guard lock(mutex_);
  if (!active_) return nullptr;
  // Taken before the record is added, so the first call is number 0. Calls that are made to fail
  // are logged too.
  const std::size_t any = log_.size();
  log_.push_back({call, path, writable});
  // The fired flags make each fault strike once; otherwise an `at_offset` fault would hit every
  // later call over that offset. A call that `also_` hits returns here and does not advance
  // `fault_rank_`.
  if (also_ && !also_fired_ && Hits(*also_, call, path, any, bytes, also_rank_)) {
    also_fired_ = true;
    return &*also_;
  }
  if (!has_fault_ || fired_ || !Hits(fault_, call, path, any, bytes, fault_rank_)) return nullptr;
  fired_ = true;
  return &fault_;
}

void RememberDescriptor(sys::NativeFile file, OpenFile open_file) {
  DescriptorTable& table = Descriptors();
  std::lock_guard lock(table.mutex);
  // Assignment replaces any older entry, which matters because the kernel hands out closed
  // descriptor numbers again.
  table.files[file] = std::move(open_file);
}

void ForgetDescriptor(sys::NativeFile file) {
  DescriptorTable& table = Descriptors();
  std::lock_guard lock(table.mutex);
  table.files.erase(file);
}

OpenFile DescribeDescriptor(sys::NativeFile file) {
  DescriptorTable& table = Descriptors();
  std::lock_guard lock(table.mutex);
  const auto found = table.files.find(file);
  // Returned as a copy, so it stays valid once the lock is gone. An unknown descriptor gives an
  // empty path that is not writable.
  return found == table.files.end() ? OpenFile{} : found->second;
}

}  // namespace braidwell::testing

namespace braidwell::sys {

using testing::FaultInjector;
using testing::FaultKind;
using testing::SysCall;

namespace {

// Logs a call on an open file (on `bytes` of it, when positioned); returns the
// fault to apply, if any.
const testing::Fault* NextOn(SysCall call, NativeFile file,
                             std::optional<testing::ByteRange> bytes = std::nullopt) {
  const testing::OpenFile open_file = testing::DescribeDescriptor(file);
  return FaultInjector::Get().Next(call, open_file.path, open_file.writable, bytes);
}

int Fd(NativeFile file) { return static_cast<int>(file); }

// Sets errno as a failing kernel call would, so LastError() reports the injected code. For a short
// or empty transfer it returns false and the caller carries on.
bool FailsWithError(const testing::Fault* fault) {
  if (fault == nullptr || fault->kind != FaultKind::kError) return false;
  errno = fault->error;
  return true;
}

}  // namespace

int LastError() { return errno; }

NativeFile Open(const char* path, OpenMode mode) {
  const bool writable = mode != OpenMode::kRead;
  // Decided before the kernel is asked, so a failing open creates no file.
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kOpen, path, writable))) return kNoFile;
  int fd;
  // Retries after a signal stay inside one logged call, so they do not shift the numbers of later
  // calls.
  do {
    fd = ::open(path, OpenFlagsFor(mode) | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoFile;
  testing::RememberDescriptor(fd, {path, writable});
  return fd;
}

std::ptrdiff_t Read(NativeFile fd, void* buffer, std::size_t count) {
  const auto* fault = NextOn(SysCall::kRead, fd);
  if (FailsWithError(fault)) return -1;
  // An empty transfer becomes a read of 0 bytes, whose result of 0 looks like end of file.
  return ::read(Fd(fd), buffer, testing::FaultyCount(fault, count));
}

std::ptrdiff_t Write(NativeFile fd, const void* buffer, std::size_t count) {
  const auto* fault = NextOn(SysCall::kWrite, fd);
  if (FailsWithError(fault)) return -1;
  const std::size_t allowed = testing::FaultyCount(fault, count);
  // An injected empty write reports 0 without reaching the kernel. A write that really asked for 0
  // bytes still goes through.
  if (allowed == 0 && count > 0) return 0;
  return ::write(Fd(fd), buffer, allowed);
}

std::ptrdiff_t PRead(NativeFile fd, void* buffer, std::size_t count, std::int64_t offset) {
  // Faults are matched against the range asked for, before any shortening.
  const auto* fault = NextOn(SysCall::kPRead, fd, testing::ByteRange{offset, count});
  if (FailsWithError(fault)) return -1;
  return ::pread(Fd(fd), buffer, testing::FaultyCount(fault, count), static_cast<off_t>(offset));
}

std::ptrdiff_t PWrite(NativeFile fd, const void* buffer, std::size_t count, std::int64_t offset) {
  const auto* fault = NextOn(SysCall::kPWrite, fd, testing::ByteRange{offset, count});
  if (FailsWithError(fault)) return -1;
  const std::size_t allowed = testing::FaultyCount(fault, count);
  if (allowed == 0 && count > 0) return 0;
  return ::pwrite(Fd(fd), buffer, allowed, static_cast<off_t>(offset));
}

std::ptrdiff_t CopyFileRange(NativeFile fd_in, std::int64_t in_offset, NativeFile fd_out,
                             std::int64_t out_offset, std::size_t count) {
  // The call is logged under the source file, so `path_ending` and `at_offset` select by the
  // source and its offsets, not the destination's.
  const auto* fault = NextOn(SysCall::kCopy, fd_in, testing::ByteRange{in_offset, count});
  if (FailsWithError(fault)) return -1;
  const std::size_t allowed = testing::FaultyCount(fault, count);
  if (allowed == 0 && count > 0) return 0;
  // The kernel advances the offsets it is given, so it gets local copies, and the files' own
  // positions do not move.
  auto from = static_cast<off_t>(in_offset);
  auto to = static_cast<off_t>(out_offset);
  ssize_t n;
  do {
    n = ::copy_file_range(Fd(fd_in), &from, Fd(fd_out), &to, allowed, 0);
  } while (n < 0 && errno == EINTR);
  return n;
}

int Truncate(NativeFile fd, std::int64_t size) {
  // Only kError affects calls that are not transfers; a kShort or kNothing fault counts as fired,
  // yet the call runs normally.
  if (FailsWithError(NextOn(SysCall::kTruncate, fd))) return -1;
  return ::ftruncate(Fd(fd), static_cast<off_t>(size));
}

int Reserve(NativeFile fd, std::int64_t size) {
  if (FailsWithError(NextOn(SysCall::kReserve, fd))) return -1;
  // KEEP_SIZE reserves the blocks but leaves the file's reported size unchanged.
  return ::fallocate(Fd(fd), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
}

int Close(NativeFile fd) {
  // Must come before the entry is forgotten, as the path for the log is looked up in the table.
  const auto* fault = NextOn(SysCall::kClose, fd);
  // Forgotten before the real close: once the number is free, another thread's Open may receive
  // it, and erasing afterwards would drop that new entry.
  testing::ForgetDescriptor(fd);
  const int result = ::close(Fd(fd));
  // A failing close still releases the descriptor, as close() does.
  if (FailsWithError(fault)) return -1;
  return result;
}

std::int64_t FileSize(NativeFile fd) {
  if (FailsWithError(NextOn(SysCall::kFileSize, fd))) return -1;
  struct stat info {};
  if (::fstat(Fd(fd), &info) != 0) return -1;
  return info.st_size;
}

bool IsRegularFile(NativeFile fd) {
  // A failing look at the file reads as "not a regular file".
  if (FailsWithError(NextOn(SysCall::kFileKind, fd))) return false;
  struct stat info {};
  return ::fstat(Fd(fd), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileInfo> Stat(const char* path) {
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kStat, path, false))) return std::nullopt;
  struct stat info {};
  if (::stat(path, &info) != 0) return std::nullopt;
  return FileInfo{S_ISREG(info.st_mode), S_ISDIR(info.st_mode), info.st_size};
}

std::optional<FileInfo> StatEntry(const char* path) {
  // Logged as kStat, just like Stat(), so a fault counting that kind counts both.
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kStat, path, false))) return std::nullopt;
  struct stat info {};
  if (::lstat(path, &info) != 0) return std::nullopt;
  // lstat does not follow the link, so a link is reported as neither file nor folder, with size 0
  // and the last field set.
  if (S_ISLNK(info.st_mode)) return FileInfo{false, false, 0, true};
  return FileInfo{S_ISREG(info.st_mode), S_ISDIR(info.st_mode), info.st_size};
}

int ListFolder(const char* path, std::vector<std::string>& names) {
  // Cleared before anything can fail, so the caller never sees names from an earlier listing.
  names.clear();
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kListFolder, path, false))) return -1;
  DIR* folder = ::opendir(path);
  if (folder == nullptr) return -1;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  return 0;
}

int RenameNoReplace(const char* from, const char* to) {
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kRename, to, true))) return -1;
  // RENAME_NOREPLACE makes the kernel fail with EEXIST if `to` exists, in one step with the move,
  // whereas Rename() below replaces it.
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int Rename(const char* from, const char* to) {
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kReplace, to, true))) return -1;
  return ::rename(from, to);
}

int Unlink(const char* path) {
  if (FailsWithError(FaultInjector::Get().Next(SysCall::kUnlink, path, true))) return -1;
  return ::unlink(path);
}

// Only the check's pictures make folders; no sweep fails them.
int MakeFolder(const char* path) {
  if (::mkdir(path, 0777) == 0) return 0;
  // Saved because the stat below may overwrite errno. An existing folder, or a link to one, counts
  // as success; a regular file of that name still fails with EEXIST.
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode)) return 0;
  errno = error;
  return -1;
}

// The sweeps work on the hidden temporaries: no unnamed files here.
NativeFile OpenUnnamed(const char*) {
  // Not logged, so the attempt takes no call number.
  errno = EOPNOTSUPP;
  return kNoFile;
}

int LinkUnnamed(NativeFile, const char*) {
  errno = EOPNOTSUPP;
  return -1;
}

// Descriptor 7 gives /proc/self/fd/7, which names the file only within this process and while the
// descriptor is open.
std::string PathOfOpenFile(NativeFile file) { return "/proc/self/fd/" + std::to_string(file); }

}  // namespace braidwell::sys
