// POSIX file access behind the File class.
#include "io/File.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "io/IoError.h"
#include "io/Sys.h"

namespace braidwell {
namespace {

int FlagsFor(File::Mode mode) {
  switch (mode) {
    case File::Mode::kRead:
      return O_RDONLY | O_NONBLOCK;  // opening a pipe must not wait for a writer
    case File::Mode::kCreate:
      return O_RDWR | O_CREAT | O_TRUNC;
    case File::Mode::kReadWrite:
      return O_RDWR;
    case File::Mode::kAppend:
      return O_WRONLY | O_APPEND;
    case File::Mode::kOpenOrCreate:
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

File::File(std::string path, Mode mode) : path_(std::move(path)) {
  fd_ = sys::Open(path_.c_str(), FlagsFor(mode), 0666);
  if (fd_ < 0) Fail(errno);
  // Inputs are files: a folder, a pipe or a device could never be read as one,
  // and a pipe would wait for a writer forever.
  if (mode == Mode::kRead && !sys::IsRegularFile(fd_)) {
    sys::Close(std::exchange(fd_, -1));
    Fail(EACCES);
  }
}

File::~File() noexcept {
  if (fd_ >= 0) sys::Close(fd_);
}

File::File(File&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) sys::Close(fd_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::size_t File::ReadSome(std::span<std::uint8_t> buffer) {
  const ssize_t n = sys::Read(fd_, buffer.data(), buffer.size());
  if (n < 0) Fail(errno);
  return static_cast<std::size_t>(n);
}

void File::WriteAll(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = sys::Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) Fail(errno);
    if (n == 0) throw IoError::DiskFull(path_);
    done += static_cast<std::size_t>(n);
  }
}

std::size_t File::ReadSomeAt(std::span<std::uint8_t> buffer, std::int64_t offset) {
  const ssize_t n = sys::PRead(fd_, buffer.data(), buffer.size(), offset);
  if (n < 0) Fail(errno);
  return static_cast<std::size_t>(n);
}

std::size_t File::ReadFullAt(std::span<std::uint8_t> buffer, std::int64_t offset) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const std::size_t n =
        ReadSomeAt(buffer.subspan(done), offset + static_cast<std::int64_t>(done));
    if (n == 0) break;
    done += n;
  }
  return done;
}

void File::WriteAllAt(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = sys::PWrite(fd_, bytes.data() + done, bytes.size() - done,
                                  offset + static_cast<std::int64_t>(done));
    if (n < 0) Fail(errno);
    if (n == 0) throw IoError::DiskFull(path_);
    done += static_cast<std::size_t>(n);
  }
}

std::size_t File::CopyFrom(File& source, std::size_t count) {
  const ssize_t n = sys::CopyFileRange(source.fd_, fd_, count);
  if (n >= 0) return static_cast<std::size_t>(n);
  // Files the kernel cannot copy between (other file systems, special files)
  // go through memory instead; every other failure is real.
  if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) Fail(errno);
    source.Fail(errno);
  }
  std::array<std::uint8_t, 64 * 1024> bounce;
  const std::size_t read = source.ReadSome(std::span(bounce).first(std::min(count, bounce.size())));
  WriteAll(std::span(bounce).first(read));
  return read;
}

std::int64_t File::Size() {
  const std::int64_t size = sys::FileSize(fd_);
  if (size < 0) Fail(errno);
  return size;
}

void File::Truncate(std::int64_t size) {
  if (sys::Truncate(fd_, size) != 0) Fail(errno);
}

void File::Close() {
  if (fd_ < 0) return;
  // The descriptor is gone whatever close() answers; a failure still counts,
  // since delayed write errors surface here.
  if (sys::Close(std::exchange(fd_, -1)) != 0) Fail(errno);
}

void File::Fail(int error_number) const { throw IoError::FromErrno(error_number, path_); }

}  // namespace braidwell
