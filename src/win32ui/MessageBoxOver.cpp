// Message boxes over their owners, their long paths broken.
#include "win32ui/MessageBoxOver.h"

#include <algorithm>
#include <array>

#include "win32ui/ScreenPlace.h"

namespace braidwell::win32ui {
namespace {

// Marks a box already placed, so that a later activation leaves it where the
// user may have moved it.
constexpr wchar_t kPlacedProperty[] = L"BraidwellBoxPlaced";

bool IsDialogBox(HWND window) {
  std::array<wchar_t, 16> name{};
  const int length = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return std::wstring_view(name.data(), static_cast<std::size_t>(std::max(length, 0))) == L"#32770";
}

// Sees the box come up on this thread and places it before it shows.
LRESULT CALLBACK BoxHook(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(w);
    if (IsDialogBox(box) && ::GetPropW(box, kPlacedProperty) == nullptr) {
      ::SetPropW(box, kPlacedProperty, reinterpret_cast<HANDLE>(1));
      if (const HWND owner = ::GetWindow(box, GW_OWNER)) PlaceOver(box, owner);
    }
  }
  // The first argument is ignored since Windows NT.
  return ::CallNextHookEx(nullptr, code, w, l);
}

class BoxHookScope {
 public:
  BoxHookScope() : hook_(::SetWindowsHookExW(WH_CBT, &BoxHook, nullptr, ::GetCurrentThreadId())) {}
  ~BoxHookScope() {
    if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  }
  BoxHookScope(const BoxHookScope&) = delete;
  BoxHookScope& operator=(const BoxHookScope&) = delete;

 private:
  HHOOK hook_;
};

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::wstring BrokenForBox(std::wstring_view text) {
  std::wstring broken;
  std::size_t run = 0;        // characters since the last space or line end
  std::size_t run_start = 0;  // where that run begins in `broken`
  for (const wchar_t c : text) {
    if (c == L' ' || c == L'\r' || c == L'\n' || c == L'\t') {
      broken += c;
      run = 0;
      run_start = broken.size();
      continue;
    }
    if (run == kBoxLineRoom) {
      // Break after the run's last separator, or here when it has none.
      std::size_t at = broken.size();
      for (std::size_t i = broken.size(); i > run_start + 1; --i) {
        if (IsSeparator(broken[i - 1])) {
          at = i;
          break;
        }
      }
      broken.insert(at, L"\r\n");
      run_start = at + 2;
      run = broken.size() - run_start;
    }
    broken += c;
    ++run;
  }
  return broken;
}

int ShowBoxOver(HWND owner, const std::wstring& text, const wchar_t* title, UINT type) {
  const BoxHookScope placing;
  return ::MessageBoxW(owner, BrokenForBox(text).c_str(), title, type);
}

}  // namespace braidwell::win32ui
