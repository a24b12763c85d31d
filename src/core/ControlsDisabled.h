// The controls that start commands, disabled while a command runs and given
// back however it ends.
#pragma once

#include "core/Window.h"

namespace braidwell {

// Disables the controls for its lifetime; Restore() gives them back early.
class ControlsDisabled {
 public:
  explicit ControlsDisabled(Window& window) : window_(window) { window_.SetControlsEnabled(false); }
  ~ControlsDisabled() { Restore(); }
  ControlsDisabled(const ControlsDisabled&) = delete;
  ControlsDisabled& operator=(const ControlsDisabled&) = delete;

  void Restore() {
    if (disabled_) window_.SetControlsEnabled(true);
    disabled_ = false;
  }

 private:
  Window& window_;
  bool disabled_ = true;
};

}  // namespace braidwell
