// The list box of input paths: each path drawn elided in the middle where it is
// wider than the list, so that the file name stays in sight, with the whole
// path of the item under the mouse as its tooltip; shows where the focus is.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/HandlerGuard.h"
#include "commands/InputFacts.h"

namespace braidwell::win32ui {

// The text DrawTextW shows of `path` in `width` pixels with the font selected
// in `dc`: the whole path when it fits, else the path with part of its folders
// replaced by "..." so that the file name after the last backslash is kept.
[[nodiscard]] std::wstring ElidedPath(HDC dc, std::wstring_view path, int width);

class InputList {
 public:
  // The tooltip's tool for the list, as TTM_GETTEXTW names it.
  static constexpr UINT_PTR kToolId = 1;

  // `list` is an owner-drawn list box (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)
  // whose parent hands its WM_DRAWITEM to DrawItem. Watches the list's mouse
  // moves for the tooltip until destroyed; what its handling of the list's
  // messages throws goes to `report`.
  InputList(HWND list, commands::FailureReport report);
  InputList(const InputList&) = delete;
  InputList& operator=(const InputList&) = delete;
  ~InputList();

  // Draws an item as WM_DRAWITEM asks: the shown text in the system's colours
  // (highlighted when selected, grey when the list is disabled) and a dotted
  // focus frame on the item that has the focus.
  void DrawItem(const DRAWITEMSTRUCT& item) const;
  // The text the item at `position` is drawn with: its row once known (its
  // path before), elided to the item's width.
  [[nodiscard]] std::wstring ShownText(int position) const;
  // The whole row of the item at `position`, before any eliding; empty while
  // it has none.
  [[nodiscard]] std::wstring RowText(int position) const;
  // What the items show, one row per item from the first; an item without a
  // row shows its path.
  void SetRows(std::span<const commands::InputRow> rows);
  // The tooltip of the item at `position`: its row's, or its path.
  [[nodiscard]] std::wstring TooltipText(int position) const;
  // Fits the rows and the tooltip to the list's font; after it changed.
  void FitFont();
  [[nodiscard]] HWND Tooltips() const noexcept { return tooltips_; }

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                   DWORD_PTR self);
  LRESULT HandleMessage(HWND list, UINT message, WPARAM w, LPARAM l, UINT_PTR id);
  [[nodiscard]] std::wstring PathAt(int position) const;
  [[nodiscard]] std::wstring ShownText(HDC dc, int position, const RECT& item) const;
  [[nodiscard]] RECT TextRect(const RECT& item) const;
  // Gives the tool the item under `at` (list coordinates): its rectangle and
  // whole path, or no text off the items.
  void TrackMouse(POINT at);

  HWND list_;
  const commands::FailureReport report_failure_;
  struct ShownRow {
    std::wstring text;
    std::wstring tooltip;
  };
  std::vector<ShownRow> rows_;
  HWND tooltips_ = nullptr;
  // What the tool stands for now: the item (or -1), its path and rectangle.
  int tip_item_ = -1;
  std::wstring tip_text_;
  RECT tip_rect_{0, 0, 0, 0};
  POINT last_mouse_{-1, -1};  // where the mouse last moved in the list
};

}  // namespace braidwell::win32ui
