// The one object that holds the shared state of a run and carries the mux
// command and the command-line batch mode.
#pragma once

#include <span>
#include <string>

#include "core/Messages.h"
#include "core/MuxTables.h"
#include "core/Window.h"

namespace braidwell {

class Engine {
 public:
  explicit Engine(Window& window) : window_(window) {}
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  [[nodiscard]] MuxTables& Tables() noexcept { return tables_; }
  [[nodiscard]] const MuxTables& Tables() const noexcept { return tables_; }

  // The mux command. Refusals are shown as messages; a failure re-enables the
  // controls and is reported through the window. Never throws.
  void ButtonMuxClick();

  // The batch mode, run when the main window is activated. `arguments` are the
  // program's arguments without the program itself. Only the first call acts.
  void FormActivate(std::span<const std::string> arguments);

  // The number of items in the input list.
  [[nodiscard]] int InputCount() const { return window_.InputCount(); }
  // The sum of the stream counts of the files a table names, up to its first
  // empty entry. Throws IoError for a file that cannot be read.
  [[nodiscard]] int TotalStreams(const PathTable& table) const;
  // Refills IdxPaths and SubPaths from the input list.
  void RebuildTables();

  // The two output paths of a mux of the current list, .sub first.
  [[nodiscard]] std::string MergedSubPath() const;
  [[nodiscard]] std::string MergedIdxPath() const;

 private:
  void RunMux(bool& controls_disabled);
  void SetStatus(std::string_view text);

  Window& window_;
  MuxTables tables_;
  bool activated_ = false;
};

}  // namespace braidwell
