// A form of the forms description made of Win32 controls, placed and sized for
// the dots per inch of the monitor the window is on.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "forms/Forms.h"

namespace braidwell::win32ui {

struct FontDeleter {
  void operator()(HFONT font) const noexcept { ::DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// The layout's units (pixels at 96 dots per inch) at `dpi`.
[[nodiscard]] int Scale(int units, UINT dpi);

class BuiltForm {
 public:
  // Creates the controls of `form` as children of `window`, in tab order first
  // (the order Win32 tabs in) and the others after. A group's controls are
  // children of the window too, placed inside the group, so that their
  // notifications reach the window. Call Layout before showing the window.
  BuiltForm(const forms::Form& form, HWND window, HINSTANCE instance);
  BuiltForm(const BuiltForm&) = delete;
  BuiltForm& operator=(const BuiltForm&) = delete;
  ~BuiltForm();

  // The control's identifier in WM_COMMAND: its position in the description, from 100.
  [[nodiscard]] static int ControlId(const forms::Form& form, std::string_view name);
  [[nodiscard]] HWND Control(std::string_view name) const;
  // The name of the control with identifier `id`, or empty.
  [[nodiscard]] std::string_view NameOf(int id) const;
  // The window holding the controls' tooltips.
  [[nodiscard]] HWND Tooltips() const noexcept { return tooltips_; }
  [[nodiscard]] UINT Dpi() const noexcept { return dpi_; }
  [[nodiscard]] HFONT BoldFont() const noexcept { return bold_font_.get(); }
  [[nodiscard]] HFONT LinkFont() const noexcept { return link_font_.get(); }

  // Makes the fonts for `dpi`, places every control and gives the window's
  // inside the form's size. Labels are as wide as their text; a label that
  // shares its line with an earlier one starts no earlier than that one ends.
  void Layout(UINT dpi);
  // Makes the control `name` `by` pixels shorter: every control that lies
  // below it moves up as much, the group box holding it and the window's
  // inside shrink with it (the inside then being the form's height less
  // `by`). Once after Layout, which puts it back; nothing for `by` <= 0.
  void ShrinkDown(std::string_view name, int by);
  // Where the window at the form's height is taller than `work` (a monitor's
  // part free of task bars), the control `name` gives up the difference
  // (ShrinkDown), keeping at least `least` of the form's units of height.
  // Once after Layout; nothing when the form fits.
  void FitHeightTo(const RECT& work, std::string_view name, int least);
  // Sets a label's text and fits the label to it.
  void SetLabelText(std::string_view name, std::wstring_view text);

 private:
  [[nodiscard]] HFONT FontOf(const forms::Control& control) const;
  // The control's place in the window's inside, in pixels.
  [[nodiscard]] RECT PlaceOf(const forms::Control& control) const;
  void Place(const forms::Control& control);

  const forms::Form& form_;
  HWND window_;
  std::vector<HWND> controls_;  // in the description's order
  HWND tooltips_ = nullptr;
  UINT dpi_ = 96;
  UniqueFont font_;
  UniqueFont bold_font_;
  UniqueFont link_font_;
};

}  // namespace braidwell::win32ui
