// File access through the system-call seam.
#include "io/File.h"

#include <algorithm>
#include <array>
#include <utility>

#include "io/IoError.h"
#include "io/Sys.h"

namespace braidwell {
namespace {

sys::OpenMode SeamModeOf(File::Mode mode) {
  switch (mode) {
    case File::Mode::kRead:
      return sys::OpenMode::kRead;
    case File::Mode::kCreate:
      return sys::OpenMode::kCreate;
    case File::Mode::kReadWrite:
      return sys::OpenMode::kReadWrite;
    case File::Mode::kAppend:
      return sys::OpenMode::kAppend;
    case File::Mode::kOpenOrCreate:
      return sys::OpenMode::kOpenOrCreate;
    case File::Mode::kCreateNew:
      return sys::OpenMode::kCreateNew;
  }
  // Reached only by a value outside the enumerators, which then opens for reading.
  return sys::OpenMode::kRead;
}

}  // namespace

File::File(std::string path, Mode mode) : path_(std::move(path)) {
  file_ = sys::Open(path_.c_str(), SeamModeOf(mode));
  if (file_ == sys::kNoFile) {
    // Fetched at once, before another system call can replace it.
    const int error = sys::LastError();
    // Modes that may create the file can fail for want of its folder, and FromOutputError then
    // names that folder; the other modes report the file itself.
    if (mode == Mode::kCreate || mode == Mode::kOpenOrCreate || mode == Mode::kCreateNew) {
      throw IoError::FromOutputError(error, path_);
    }
    Fail(error);
  }
  // Inputs are files: a folder, a pipe or a device could never be read as one,
  // and a pipe would wait for a writer forever.
  if (mode == Mode::kRead && !sys::IsRegularFile(file_)) {
    // A constructor that throws gets no destructor call, so the handle has to be closed by hand
    // here.
    sys::Close(std::exchange(file_, sys::kNoFile));
    throw IoError::AccessDenied(path_);
  }
}

File::~File() noexcept {
  if (file_ != sys::kNoFile) sys::Close(file_);
}

// The moved-from object is left with kNoFile, so only one of the two closes the handle.
File::File(File&& other) noexcept
    : path_(std::move(other.path_)), file_(std::exchange(other.file_, sys::kNoFile)) {}

File& File::operator=(File&& other) noexcept {
  // Without this test a self-move would close the handle it is meant to keep.
  if (this != &other) {
    if (file_ != sys::kNoFile) sys::Close(file_);
    path_ = std::move(other.path_);
    file_ = std::exchange(other.file_, sys::kNoFile);
  }
  return *this;
}

std::size_t File::ReadSome(std::span<std::uint8_t> buffer) {
  const std::ptrdiff_t n = sys::Read(file_, buffer.data(), buffer.size());
  if (n < 0) Fail(sys::LastError());
  return static_cast<std::size_t>(n);
}

void File::WriteAll(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  // The system may take fewer bytes than asked, so the rest is offered again. A write that takes
  // nothing ends the loop with an exception, as it would otherwise spin forever; bytes already
  // written stay in the file.
  while (done < bytes.size()) {
    const std::ptrdiff_t n = sys::Write(file_, bytes.data() + done, bytes.size() - done);
    if (n < 0) Fail(sys::LastError());
    if (n == 0) throw IoError::DiskFull(path_);
    done += static_cast<std::size_t>(n);
  }
}

std::size_t File::ReadSomeAt(std::span<std::uint8_t> buffer, std::int64_t offset) {
  const std::ptrdiff_t n = sys::PRead(file_, buffer.data(), buffer.size(), offset);
  if (n < 0) Fail(sys::LastError());
  return static_cast<std::size_t>(n);
}

// A short read is not taken for the end, only a read of zero is. A 100-byte buffer at offset 50 of
// a 120-byte file gets 70 bytes, then 0, and 70 is returned.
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
    const std::ptrdiff_t n = sys::PWrite(file_, bytes.data() + done, bytes.size() - done,
                                         offset + static_cast<std::int64_t>(done));
    if (n < 0) Fail(sys::LastError());
    if (n == 0) throw IoError::DiskFull(path_);
    done += static_cast<std::size_t>(n);
  }
}

// One call may copy less than `count`, so a caller that needs it all repeats with both offsets
// advanced until it has enough or gets 0.
std::size_t File::CopyFrom(File& source, std::int64_t source_offset, std::int64_t offset,
                           std::size_t count) {
  const std::ptrdiff_t n = sys::CopyFileRange(source.file_, source_offset, file_, offset, count);
  if (n >= 0) return static_cast<std::size_t>(n);
  // Files the kernel cannot copy between (other file systems, special files,
  // systems without such a copy) go through memory instead; every other
  // failure is real.
  if (const int error = sys::LastError(); !sys::CopyNotPossible(error)) {
    // Two files are involved, so the error is pinned on the one at fault: this file for a failed
    // write, the source otherwise. Fail does not return, so only the "not possible" case goes on
    // to the buffer.
    if (sys::WritingFailed(error)) Fail(error);
    source.Fail(error);
  }
  std::array<std::uint8_t, 64 * 1024> bounce;
  // At most 65536 bytes go through memory per call; a count of 200000 takes at least four calls.
  // At the source's end `read` is 0, nothing is written and 0 is returned.
  const std::size_t read =
      source.ReadSomeAt(std::span(bounce).first(std::min(count, bounce.size())), source_offset);
  WriteAllAt(std::span(bounce).first(read), offset);
  return read;
}

std::int64_t File::Size() {
  const std::int64_t size = sys::FileSize(file_);
  if (size < 0) Fail(sys::LastError());
  return size;
}

void File::Truncate(std::int64_t size) {
  if (sys::Truncate(file_, size) != 0) Fail(sys::LastError());
}

void File::Reserve(std::int64_t size) noexcept { (void)sys::Reserve(file_, size); }

void File::Close() {
  // Makes a second Close harmless, also after one that threw, since the handle is given up before
  // the result is tested.
  if (file_ == sys::kNoFile) return;
  // The file is closed whatever the system answers; a failure still counts,
  // since delayed write errors surface here.
  if (sys::Close(std::exchange(file_, sys::kNoFile)) != 0) Fail(sys::LastError());
}

void File::Fail(int error) const { throw IoError::FromSystemError(error, path_); }

// A failed Stat gives false too, so the answer does not tell a missing file from one that cannot
// be examined.
bool RegularFileExists(const std::string& path) {
  const auto info = sys::Stat(path.c_str());
  return info && info->regular;
}

}  // namespace braidwell
