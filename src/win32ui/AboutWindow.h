// The About window: what Braidwell is for, how to use it, its version, its
// maker, and four links to the maker's web pages.
#pragma once

#include <windows.h>

#include <optional>

#include "commands/HandlerGuard.h"
#include "win32ui/BuiltForm.h"
#include "win32ui/ProgramOutlets.h"

namespace braidwell::win32ui {

class TFormAbout {
 public:
  // Made hidden, owned by `owner`. What its handlers throw goes to `report`,
  // the main window's error report.
  TFormAbout(HINSTANCE instance, HWND owner, const ProgramOutlets& outlets,
             commands::FailureReport report);
  TFormAbout(const TFormAbout&) = delete;
  TFormAbout& operator=(const TFormAbout&) = delete;
  ~TFormAbout();

  // Shows the window over its owner, which is disabled meanwhile, and returns
  // once it is closed or the program is asked to end.
  void ShowModal();

  [[nodiscard]] HWND Handle() const noexcept { return window_; }
  [[nodiscard]] const BuiltForm& Controls() const { return *controls_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l);
  void OnCommand(int id, int code);
  void DrawPicture(const DRAWITEMSTRUCT& item) const;
  void FormActivate();
  // Lays the window out at its scale and, where it would be taller than
  // `work` (a monitor's part free of task bars), shortens the usage text box.
  void FitTo(const RECT& work);

  HWND owner_;
  const ProgramOutlets& outlets_;
  const commands::FailureReport report_failure_;
  HWND window_ = nullptr;
  std::optional<BuiltForm> controls_;
  HICON logo_ = nullptr;
  bool open_ = false;
};

}  // namespace braidwell::win32ui
