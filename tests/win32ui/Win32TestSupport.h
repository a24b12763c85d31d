// Driving the Win32 windows in tests: boxes and modal windows closed as they
// appear, dropped files, and what a control shows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32ui/ProgramOutlets.h"

namespace braidwell::testing {

// Closes every message box and modal window this thread shows while the
// object lives, recording each one's title and text. It looks on a timer, so
// it works inside the boxes' own message loops.
class ModalCloser {
 public:
  struct Shown {
    std::string title;
    std::string text;  // a box's message, as the box shows it
    RECT frame{};      // where it was on the screen, its frame included
  };

  // With `then_close`, that window is asked to close after each box. Boxes
  // and dialogs are answered with `answer` (IDOK, or IDCANCEL for an open dialog).
  explicit ModalCloser(HWND then_close = nullptr, int answer = IDOK);
  ~ModalCloser();
  ModalCloser(const ModalCloser&) = delete;
  ModalCloser& operator=(const ModalCloser&) = delete;

  [[nodiscard]] const std::vector<Shown>& shown() const noexcept { return shown_; }
  // The next box is closed with the button `id` (IDYES, IDNO ...) instead of `answer`.
  void AnswerNext(int id) { answers_.push_back(id); }

 private:
  static void CALLBACK Look(HWND window, UINT message, UINT_PTR id, DWORD time);
  static BOOL CALLBACK CloseIfModal(HWND window, LPARAM self);

  HWND then_close_;
  int answer_;
  HWND timer_window_ = nullptr;
  std::vector<Shown> shown_;
  std::vector<int> answers_;
};

// The outlets of a window under test: each line and page is recorded.
struct RecordedOutlets {
  std::string output;
  std::string error;
  std::vector<std::string> pages;

  [[nodiscard]] win32ui::ProgramOutlets Outlets();
};

// Sends `window` a WM_DROPFILES message naming `paths` (UTF-8), as Explorer does.
void DropFiles(HWND window, const std::vector<std::string>& paths);

// Hands out the messages waiting now.
void PumpMessages();

[[nodiscard]] std::string TextOf(HWND control);
[[nodiscard]] std::vector<std::string> ListItems(HWND list);
// The control's rectangle in its top-level window's inside.
[[nodiscard]] RECT PlaceInWindow(HWND control);
// The tooltip `tooltips` shows for `control`, or empty.
[[nodiscard]] std::string TooltipOf(HWND tooltips, HWND owner, HWND control);
// The text of the tool `id` of `owner` that is not a window, or empty.
[[nodiscard]] std::string ToolText(HWND tooltips, HWND owner, UINT_PTR id);

}  // namespace braidwell::testing
