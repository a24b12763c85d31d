// What the engine needs of the window it runs in: the display calls a command
// drives the window with. The window holds no data the engine reads back.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "core/Progress.h"

namespace braidwell {

// The progress calls (ProcessMessages and the progress bar) come from Progress.
class Window : public Progress {
 public:
  // The input list as the engine holds it, shown change by change: a path
  // appended as the last item, the item at `position` removed, every item removed.
  virtual void ShowInputAdded(const std::string& path) = 0;
  virtual void ShowInputRemoved(int position) = 0;
  virtual void ShowInputsCleared() = 0;

  virtual void SetStatusText(std::string_view text) = 0;
  // Redraws the whole window now, so that a new status shows while a command
  // holds the thread.
  virtual void Repaint() = 0;
  // A modal box under the title "Braidwell" with one "OK" button; a carriage
  // return in the text starts a new line. Returns once the user closed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // Enables or disables every control that starts a command.
  virtual void SetControlsEnabled(bool enabled) = 0;
  // Asks the program to end once the running command has returned.
  virtual void Terminate() = 0;
  // Shows a failure that ended a command (its text is ReportText of its message).
  virtual void ReportFailure(const std::exception& failure) = 0;
};

}  // namespace braidwell
