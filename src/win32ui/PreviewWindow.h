// A look at one pair: its streams, and its subtitles one at a time as pictures
// in their own colours over a checkerboard, with their time. Opens on a
// double-click or Enter on an item of the input list; the pair is read off the
// window's thread, and no file is changed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/HandlerGuard.h"
#include "picture/PairPreview.h"
#include "win32ui/BuiltForm.h"

namespace braidwell::win32ui {

// Posted by a preview to its owner once the user closed it; LPARAM is the preview.
inline constexpr UINT kPreviewClosed = WM_APP + 10;
// Posted by a preview to its owner on "Use this subtitle as a sync point";
// LPARAM is the preview, whose IdxPath and ShownTime say what was chosen.
inline constexpr UINT kPreviewSyncPoint = WM_APP + 11;

class PreviewWindow {
 public:
  // Made and shown at once, owned by `owner`, which is told when it is closed.
  PreviewWindow(HINSTANCE instance, HWND owner, std::string idx_path);
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;
  ~PreviewWindow();

  [[nodiscard]] HWND Handle() const noexcept { return window_; }
  // For tests: true once the pair is read (or failed to be).
  [[nodiscard]] bool Loaded() const noexcept { return loaded_; }
  [[nodiscard]] std::string Caption() const;
  [[nodiscard]] std::vector<std::string> StreamLines() const;
  // The picture shown, or none.
  [[nodiscard]] const picture::RgbaImage* Picture() const noexcept {
    return picture_ ? &*picture_ : nullptr;
  }
  // What the picture's place says where there is no picture (UTF-8).
  [[nodiscard]] std::string PictureText() const;
  [[nodiscard]] HWND PreviousButton() const noexcept { return previous_; }
  [[nodiscard]] HWND NextButton() const noexcept { return next_; }
  [[nodiscard]] HWND StreamList() const noexcept { return streams_; }
  [[nodiscard]] HWND SyncPointButton() const noexcept { return sync_point_; }
  [[nodiscard]] const std::string& IdxPath() const noexcept { return idx_path_; }
  // The shown subtitle's time, when it has one.
  [[nodiscard]] std::optional<std::int64_t> ShownTime() const;

  void ShowPrevious();
  void ShowNext();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l);
  void PairRead();
  void StreamChosen(int row);
  void ShowSubtitle();
  void ShowText(const std::wstring& text);
  // The preview's own error report: the failure in the picture's place.
  void ShowFailure(const std::exception& failure);
  // The font for `dpi`; Layout places the controls by it.
  void SetScale(UINT dpi);
  void Layout();
  void DrawPicture(const DRAWITEMSTRUCT& item) const;

  HWND owner_;
  std::string idx_path_;
  const commands::FailureReport report_failure_;
  HWND window_ = nullptr;
  HWND streams_ = nullptr;
  HWND picture_box_ = nullptr;
  HWND caption_ = nullptr;
  HWND previous_ = nullptr;
  HWND next_ = nullptr;
  HWND sync_point_ = nullptr;
  UniqueFont font_;
  UINT dpi_ = 96;

  // Handed over from the reading thread under the lock, before it posts.
  std::mutex handover_;
  std::unique_ptr<picture::PairPreview> read_;
  std::string failure_;

  std::unique_ptr<picture::PairPreview> pair_;
  std::optional<picture::RgbaImage> picture_;
  std::wstring picture_text_;  // shown where there is no picture
  picture::PreviewPlace place_;
  bool loaded_ = false;
  std::jthread reader_;  // joined before the window goes
};

}  // namespace braidwell::win32ui
