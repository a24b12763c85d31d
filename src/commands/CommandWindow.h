// What the command flow needs of the main window beyond what the engine does:
// the boxes, the dialogs and the parts of the window only the list commands touch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Window.h"

namespace braidwell::commands {

// The window's ShowMessage and ReportFailure hand over to the flow
// (CommandFlow), which shows their boxes through this.
class CommandWindow : public Window {
 public:
  // The open dialog for .idx files: the paths chosen, in the order given, or
  // none when it was cancelled.
  [[nodiscard]] virtual std::vector<std::string> AskForInputs() = 0;
  // The position of the selected item of the input list; -1 when none is.
  [[nodiscard]] virtual int SelectedInput() const = 0;
  // Shows or hides the warning that players may not offer every stream.
  virtual void ShowPlayerWarning(bool shown) = 0;
  // The About window, modal; returns once it is closed.
  virtual void ShowAbout() = 0;
  // The box of Window::ShowMessage; returns once the user closed it.
  virtual void ShowMessageBox(std::string_view text) = 0;
  // The error box, with its stop icon, for the report `text` (FailureText);
  // returns once the user closed it.
  virtual void ShowErrorBox(std::string_view text) = 0;
};

}  // namespace braidwell::commands
