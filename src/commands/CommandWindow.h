// What the command flow needs of the main window beyond what the engine does:
// the boxes, the dialogs and the parts of the window only the list commands touch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/InputFacts.h"
#include "core/Window.h"
#include "edits/InputEdits.h"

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
  // Selects the item at `position` and makes it the current one.
  virtual void SelectInput(int position) = 0;
  // What each item of the input list shows, one row per item in list order.
  virtual void ShowInputRows(std::span<const InputRow> rows) = 0;
  // Called on the input reader's thread: asks the window's thread to call
  // CommandFlow::InputsRead() soon, through its queue of messages.
  virtual void PostInputsRead() = 0;
  // The save dialog for the merged pair's .idx, opening on `suggested`: the
  // path chosen, or nothing when it was cancelled.
  [[nodiscard]] virtual std::optional<std::string> AskForOutput(const std::string& suggested) = 0;
  // What the edit dialog of one input is opened on.
  struct EditRequest {
    std::string idx_path;
    InputFacts facts;                              // as read for its row
    edits::InputEdits current;                     // its edits so far
    std::optional<vobsub::FrameSize> first_frame;  // the first input's, for fitting to it
    // A subtitle's time chosen in the preview: a sync point's old time, the new one left to the
    // user.
    std::optional<std::int64_t> sync_old_ms;
    bool leads = false;  // it is the first input: there is no first input to align it to
  };
  // The edit dialog (InputEditFields): the edits chosen, checked by
  // EditsOfFields, or nothing when it was cancelled.
  [[nodiscard]] virtual std::optional<edits::InputEdits> AskForEdits(
      const EditRequest& request) = 0;
  // What the user answers to `text`, which says that the outputs exist.
  enum class TakenAnswer { kReplace, kOtherName, kCancel };
  [[nodiscard]] virtual TakenAnswer AskWhenOutputsExist(std::string_view text) = 0;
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
