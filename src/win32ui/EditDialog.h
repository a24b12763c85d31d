// The edit dialog of one input, as the Qt window's: for its streams, what the
// console options change, with what the edits do to its times shown as the
// fields change.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "commands/CommandWindow.h"
#include "commands/HandlerGuard.h"
#include "commands/InputEditFields.h"

namespace braidwell::win32ui {

class EditDialog {
 public:
  // The window's controls by what they hold, their identifiers from 100 on.
  enum Field : int {
    kLanguage = 100,
    kName,
    kDefault,
    kShift,
    kPreset,
    kFpsFrom,
    kFpsTo,
    kSyncFirst,
    kSyncSecond,
    kForced,
    kFitFrame,
    kPreview,
    kAlign,
    kDefaultStream,  // where the input has several streams: none, then stream 0 ...
    // Where the input has several streams, stream S's language at
    // kStreamFields + 2 S and its name after it.
    kStreamFields = 200,
    kFieldPane = 99,  // the window the fields scroll in
  };

  // Made hidden, owned by `owner` and laid out for `dpi`, no taller than the
  // work area of `owner`'s monitor, on `request`'s input and its edits so far.
  // What its handlers throw goes to `report`.
  EditDialog(HINSTANCE instance, HWND owner, UINT dpi,
             const commands::CommandWindow::EditRequest& request, commands::FailureReport report);
  EditDialog(const EditDialog&) = delete;
  EditDialog& operator=(const EditDialog&) = delete;
  ~EditDialog();

  // Shows the dialog over its owner, which is disabled meanwhile; returns the
  // edits once OK closed it with fields that read, nothing when it was
  // cancelled, closed or the program asked to end. A field that does not read
  // keeps it open, its message in the preview's place.
  [[nodiscard]] std::optional<edits::InputEdits> ShowModal();

  // The control `field` of the edit dialog `dialog`, in its field pane or
  // under it; nullptr when there is none.
  [[nodiscard]] static HWND ControlOf(HWND dialog, int field);

  [[nodiscard]] HWND Handle() const noexcept { return window_; }
  [[nodiscard]] HWND Control(Field field) const { return ControlOf(window_, field); }
  [[nodiscard]] HWND StreamLanguage(int stream) const {
    return ControlOf(window_, kStreamFields + 2 * stream);
  }
  [[nodiscard]] HWND StreamName(int stream) const {
    return ControlOf(window_, kStreamFields + 2 * stream + 1);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l);
  [[nodiscard]] commands::EditFields Fields() const;
  void ShowPreview();
  void Accept();
  // The time fields are off while the alignment is chosen: it finds the times itself.
  void ShowAlignChoice();

  HWND owner_;
  commands::CommandWindow::EditRequest request_;
  const commands::FailureReport report_failure_;
  HWND window_ = nullptr;
  HWND pane_ = nullptr;  // the fields' window, scrolling when the screen is short
  HFONT font_ = nullptr;
  bool open_ = false;
  int stream_rows_ = 0;  // streams with fields of their own: 0 for an input of one stream
  Field new_time_field_ = kSyncFirst;  // where the preview's sync point goes
  std::optional<edits::InputEdits> chosen_;
};

}  // namespace braidwell::win32ui
