// What a long stage of a command needs of the window it runs in: a look at
// the window's messages now and then, so that it stays alive and can be
// closed, and the progress bar. Stages see only this; commands see the Window.
#pragma once

namespace braidwell {

class Progress {
 public:
  virtual ~Progress() = default;

  // Lets the window handle whatever is waiting (painting, input, a close
  // request), then returns at once.
  virtual void ProcessMessages() = 0;
  virtual void SetProgressMin(int value) = 0;
  virtual void SetProgressMax(int value) = 0;
  virtual void SetProgressPosition(int value) = 0;
  [[nodiscard]] virtual int ProgressMax() const = 0;
};

}  // namespace braidwell
