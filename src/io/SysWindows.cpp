// The file layer's system calls on Windows: the wide-character API, paths
// converted from UTF-8 at this seam. A NativeFile holds a HANDLE.
#include <windows.h>

#include <algorithm>

#include "io/Sys.h"
#include "io/WideText.h"

namespace braidwell::sys {
namespace {

// One call moves at most this much, well inside a DWORD.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }
NativeFile Native(HANDLE handle) { return reinterpret_cast<NativeFile>(handle); }

DWORD Clamped(std::size_t count) { return static_cast<DWORD>(std::min(count, kMaxTransfer)); }

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

// A positioned call on a synchronous handle moves its file pointer; this keeps
// it where it was, as the seam promises.
class PositionKept {
 public:
  explicit PositionKept(HANDLE handle) : handle_(handle) {
    kept_ = ::SetFilePointerEx(handle_, LARGE_INTEGER{}, &position_, FILE_CURRENT) != 0;
  }
  ~PositionKept() {
    if (!kept_) return;
    const DWORD error = ::GetLastError();  // the caller's failure, if any, stays
    ::SetFilePointerEx(handle_, position_, nullptr, FILE_BEGIN);
    ::SetLastError(error);
  }
  PositionKept(const PositionKept&) = delete;
  PositionKept& operator=(const PositionKept&) = delete;
  [[nodiscard]] bool kept() const { return kept_; }

 private:
  HANDLE handle_;
  LARGE_INTEGER position_{};
  bool kept_ = false;
};

}  // namespace

int LastError() { return static_cast<int>(::GetLastError()); }

NativeFile Open(const char* path, OpenMode mode) {
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case OpenMode::kRead:
      access = GENERIC_READ;
      break;
    case OpenMode::kCreate:
      disposition = CREATE_ALWAYS;
      break;
    case OpenMode::kReadWrite:
      break;
    case OpenMode::kAppend:
      // Without FILE_WRITE_DATA every write goes after the last byte.
      access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
      break;
    case OpenMode::kOpenOrCreate:
      disposition = OPEN_ALWAYS;
      break;
    case OpenMode::kCreateNew:
      // CREATE_NEW fails on any existing name, a link included.
      disposition = CREATE_NEW;
      flags |= FILE_FLAG_OPEN_REPARSE_POINT;
      break;
  }
  // Others may read what is open here, but not change it meanwhile.
  const HANDLE handle = ::CreateFileW(WideFromUtf8(path).c_str(), access, FILE_SHARE_READ, nullptr,
                                      disposition, flags, nullptr);
  return handle == INVALID_HANDLE_VALUE ? kNoFile : Native(handle);
}

std::ptrdiff_t Read(NativeFile file, void* buffer, std::size_t count) {
  DWORD done = 0;
  if (::ReadFile(Handle(file), buffer, Clamped(count), &done, nullptr) == 0) {
    if (::GetLastError() == ERROR_HANDLE_EOF || ::GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(done);
}

std::ptrdiff_t Write(NativeFile file, const void* buffer, std::size_t count) {
  DWORD done = 0;
  if (::WriteFile(Handle(file), buffer, Clamped(count), &done, nullptr) == 0) return -1;
  return static_cast<std::ptrdiff_t>(done);
}

std::ptrdiff_t PRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset) {
  const PositionKept position(Handle(file));
  if (!position.kept()) return -1;
  OVERLAPPED at = At(offset);
  DWORD done = 0;
  if (::ReadFile(Handle(file), buffer, Clamped(count), &done, &at) == 0) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(done);
}

std::ptrdiff_t PWrite(NativeFile file, const void* buffer, std::size_t count, std::int64_t offset) {
  const PositionKept position(Handle(file));
  if (!position.kept()) return -1;
  OVERLAPPED at = At(offset);
  DWORD done = 0;
  if (::WriteFile(Handle(file), buffer, Clamped(count), &done, &at) == 0) return -1;
  return static_cast<std::ptrdiff_t>(done);
}

// Windows has no copy between open files inside the kernel.
std::ptrdiff_t CopyFileRange(NativeFile, std::int64_t, NativeFile, std::int64_t, std::size_t) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}

int Truncate(NativeFile file, std::int64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size;
  return ::SetFileInformationByHandle(Handle(file), FileEndOfFileInfo, &end, sizeof end) != 0 ? 0
                                                                                              : -1;
}

int Reserve(NativeFile file, std::int64_t size) {
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = size;
  return ::SetFileInformationByHandle(Handle(file), FileAllocationInfo, &allocation,
                                      sizeof allocation) != 0
             ? 0
             : -1;
}

// A mapped page that cannot be read in ends the program where it is touched,
// and the pages are not read in beforehand here: the file is read instead.

int Close(NativeFile file) { return ::CloseHandle(Handle(file)) != 0 ? 0 : -1; }

std::int64_t FileSize(NativeFile file) {
  LARGE_INTEGER size{};
  if (::GetFileSizeEx(Handle(file), &size) == 0) return -1;
  return size.QuadPart;
}

bool IsRegularFile(NativeFile file) {
  if (::GetFileType(Handle(file)) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileInformationByHandle(Handle(file), &info) != 0 &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileInfo> Stat(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data) == 0) {
    return std::nullopt;
  }
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool device = (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0;
  const auto size =
      static_cast<std::int64_t>((std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  return FileInfo{!folder && !device, folder, folder ? 0 : size};
}

// The attributes are those of the entry itself: a link (a reparse point) is
// not followed.
std::optional<FileInfo> StatEntry(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data) == 0) {
    return std::nullopt;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return FileInfo{false, false, 0, true};
  }
  return Stat(path);
}

int RenameNoReplace(const char* from, const char* to) {
  // Without MOVEFILE_REPLACE_EXISTING the file system refuses a taken name.
  return ::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), 0) != 0 ? 0 : -1;
}

int Rename(const char* from, const char* to) {
  return ::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0
             ? 0
             : -1;
}

int Unlink(const char* path) { return ::DeleteFileW(WideFromUtf8(path).c_str()) != 0 ? 0 : -1; }

int MakeFolder(const char* path) {
  const std::wstring wide = WideFromUtf8(path);
  if (::CreateDirectoryW(wide.c_str(), nullptr) != 0) return 0;
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return 0;
  }
  ::SetLastError(error);
  return -1;
}

int ListFolder(const char* path, std::vector<std::string>& names) {
  names.clear();
  std::wstring pattern = WideFromUtf8(path);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/' &&
      pattern.back() != L':') {
    pattern += L'\\';
  }
  pattern += L'*';
  WIN32_FIND_DATAW entry{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : -1;  // an empty drive's root
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
  } while (::FindNextFileW(search, &entry) != 0);
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    ::SetLastError(error);
    return -1;
  }
  return 0;
}

// Files without a name do not exist on Windows: the hidden temporaries serve.
NativeFile OpenUnnamed(const char*) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return kNoFile;
}

int LinkUnnamed(NativeFile, const char*) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return -1;
}

std::string PathOfOpenFile(NativeFile) { return {}; }

}  // namespace braidwell::sys
