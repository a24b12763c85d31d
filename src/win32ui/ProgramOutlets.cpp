// Standard error for a window program, and the desktop's browser.
#include "win32ui/ProgramOutlets.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <string>

#include "io/WideText.h"

namespace braidwell::win32ui {
namespace {

// A window program has no console of its own: lines go to the standard
// stream it was handed (a pipe or a file), or else to the console of the
// program that started it, if any.
class StandardStream {
 public:
  explicit StandardStream(DWORD which) : which_(which) {}

  void WriteLine(std::string_view line) {
    if (!looked_) Find();
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle_, &mode) != 0) {
      // A carriage return alone would write over the line: it starts a new one.
      std::wstring wide;
      for (const wchar_t c : sys::WideFromUtf8(line)) {
        wide += c;
        if (c == L'\r') wide += L'\n';
      }
      wide += L"\r\n";
      ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      const std::string bytes = std::string(line) + "\r\n";
      ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
  }

 private:
  void Find() {
    looked_ = true;
    handle_ = ::GetStdHandle(which_);
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) return;
    // Fails harmlessly when the other stream attached it already.
    ::AttachConsole(ATTACH_PARENT_PROCESS);
    handle_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  }

  DWORD which_;
  bool looked_ = false;
  HANDLE handle_ = nullptr;
};

}  // namespace

ProgramOutlets SystemOutlets() {
  auto output = std::make_shared<StandardStream>(STD_OUTPUT_HANDLE);
  auto error = std::make_shared<StandardStream>(STD_ERROR_HANDLE);
  return {
      .output_line = [output](std::string_view line) { output->WriteLine(line); },
      .error_line = [error](std::string_view line) { error->WriteLine(line); },
      .open_page =
          [](std::string_view address) {
            // A page that does not open is not reported: the link does nothing.
            ::ShellExecuteW(nullptr, L"open", sys::WideFromUtf8(address).c_str(), nullptr, nullptr,
                            SW_SHOWNORMAL);
          },
  };
}

}  // namespace braidwell::win32ui
