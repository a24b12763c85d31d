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

  void Write(std::string_view text) {
    if (!looked_) Find();
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle_, &mode) != 0) {
      // A carriage return alone would write over the line: it starts a new one.
      std::wstring wide;
      for (const wchar_t c : sys::WideFromUtf8(text)) {
        if (c == L'\r' || c == L'\n') {
          wide += L"\r\n";
        } else {
          wide += c;
        }
      }
      ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
      // Windows line ends, as the console programs write them.
      std::string bytes;
      for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
      }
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
      .output = [output](std::string_view text) { output->Write(text); },
      .error = [error](std::string_view text) { error->Write(text); },
      .open_page =
          [](std::string_view address) {
            // A page that does not open is not reported: the link does nothing.
            ::ShellExecuteW(nullptr, L"open", sys::WideFromUtf8(address).c_str(), nullptr, nullptr,
                            SW_SHOWNORMAL);
          },
  };
}

}  // namespace braidwell::win32ui
