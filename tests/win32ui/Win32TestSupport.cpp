#include "win32ui/Win32TestSupport.h"

#include <commctrl.h>
#include <shlobj.h>

#include <array>
#include <cstring>

#include "io/WideText.h"

namespace braidwell::testing {
namespace {

constexpr UINT kLookInterval = 50;  // milliseconds

// GetClassNameW returns 0 on failure, which gives an empty string that matches no known class.
std::string ClassOf(HWND window) {
  std::array<wchar_t, 64> name{};
  const int length = ::GetClassNameW(window, name.data(), static_cast<int>(name.size()));
  return sys::Utf8FromWide(std::wstring_view(name.data(), length > 0 ? length : 0));
}

}  // namespace

ModalCloser::ModalCloser(HWND then_close, int answer) : then_close_(then_close), answer_(answer) {
  timer_window_ = ::CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
  // The timer's identifier carries the object, so the callback needs no global.
  ::SetTimer(timer_window_, reinterpret_cast<UINT_PTR>(this), kLookInterval, &ModalCloser::Look);
}

// The timer's identifier is this object's address, so no tick may come after the object is gone.
ModalCloser::~ModalCloser() {
  ::KillTimer(timer_window_, reinterpret_cast<UINT_PTR>(this));
  ::DestroyWindow(timer_window_);
}

void CALLBACK ModalCloser::Look(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
  ::EnumThreadWindows(::GetCurrentThreadId(), &ModalCloser::CloseIfModal, static_cast<LPARAM>(id));
}

BOOL CALLBACK ModalCloser::CloseIfModal(HWND window, LPARAM self) {
  auto* closer = reinterpret_cast<ModalCloser*>(self);
  if (!::IsWindowVisible(window)) return TRUE;
  const std::string kind = ClassOf(window);
  if (kind == "#32770") {
    // A message box: its text is the static control 0xFFFF.
    RECT frame;
    ::GetWindowRect(window, &frame);
    closer->shown_.push_back({TextOf(window), TextOf(::GetDlgItem(window, 0xFFFF)), frame});
    int answer = closer->answer_;
    if (!closer->answers_.empty()) {
      answer = closer->answers_.front();
      closer->answers_.erase(closer->answers_.begin());
    }
    ::PostMessageW(window, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    if (closer->then_close_ != nullptr) ::PostMessageW(closer->then_close_, WM_CLOSE, 0, 0);
  } else if (kind == "BraidwellAbout") {
    RECT frame;
    ::GetWindowRect(window, &frame);
    closer->shown_.push_back({TextOf(window), {}, frame});
    ::PostMessageW(window, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

// The callbacks hold a pointer to this object, so it must stay in place and outlive the window
// that uses them. Text is appended as it comes, with no separator.
win32ui::ProgramOutlets RecordedOutlets::Outlets() {
  return {
      .output = [this](std::string_view text) { output += text; },
      .error = [this](std::string_view text) { error += text; },
      .open_page = [this](std::string_view page) { pages.emplace_back(page); },
  };
}

// Lays out a DROPFILES header, then the paths, each ended by a null, then one more null. For "a"
// and "bc" that is 6 wide characters, 12 bytes after the header.
void DropFiles(HWND window, const std::vector<std::string>& paths) {
  std::wstring names;
  for (const auto& path : paths) names += sys::WideFromUtf8(path) + L'\0';
  names += L'\0';
  const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  // GHND zeroes the block, so the drop point and the other fields left unset are 0.
  HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  // An offset from the start of the header, not a pointer.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  // The window finishes the drop, which frees the memory.
  ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

void PumpMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

std::string TextOf(HWND control) {
  // One more than the length, because GetWindowTextW counts the terminating null in the buffer's
  // size but not in its result; the resize then drops it.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return sys::Utf8FromWide(text);
}

std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  // LB_ERR is -1, so a failed count gives an empty list.
  const auto count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // LB_GETTEXT is told no buffer size, so the room must be measured first, terminating null
    // included.
    std::wstring item(
        static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) +
            1,
        L'\0');
    item.resize(static_cast<std::size_t>(::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                                        reinterpret_cast<LPARAM>(item.data()))));
    items.push_back(sys::Utf8FromWide(item));
  }
  return items;
}

// Maps the screen rectangle as two points. With the root's client area starting at (100, 200), a
// corner at (130, 250) becomes (30, 50).
RECT PlaceInWindow(HWND control) {
  RECT rect;
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(HWND_DESKTOP, ::GetAncestor(control, GA_ROOT), reinterpret_cast<POINT*>(&rect),
                    2);
  return rect;
}

namespace {

// The buffer starts zeroed, so a tool that is not found reads as empty.
std::string TextOfTool(HWND tooltips, TOOLINFOW tool) {
  // Room for a long path.
  std::array<wchar_t, 1024> text{};
  tool.cbSize = sizeof(tool);
  tool.lpszText = text.data();
  ::SendMessageW(tooltips, TTM_GETTEXTW, static_cast<WPARAM>(text.size()),
                 reinterpret_cast<LPARAM>(&tool));
  return sys::Utf8FromWide(text.data());
}

}  // namespace

std::string TooltipOf(HWND tooltips, HWND owner, HWND control) {
  TOOLINFOW tool{};
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // Says that uId is a window handle; ToolText leaves the flag out because its id is a plain
  // number.
  tool.uFlags = TTF_IDISHWND;
  return TextOfTool(tooltips, tool);
}

std::string ToolText(HWND tooltips, HWND owner, UINT_PTR id) {
  TOOLINFOW tool{};
  tool.hwnd = owner;
  tool.uId = id;
  return TextOfTool(tooltips, tool);
}

}  // namespace braidwell::testing
