// braidwell-message-gaps: runs one mux of the given .idx files through the
// engine, the way the batch mode does, and reports the longest time during
// which the window was not given a chance to handle its messages, with the
// status shown at that time. The outputs are removed afterwards.
//
//   braidwell-message-gaps [--runs N] FIRST.idx SECOND.idx [MORE.idx ...]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "mux/Engine.h"
#include "support/RecordingWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the time of every chance to handle messages and the longest time between two.
class GapWindow : public braidwell::testing::RecordingWindow {
 public:
  void ProcessMessages() override {
    RecordingWindow::ProcessMessages();
    Look();
  }
  void SetStatusText(std::string_view text) override {
    RecordingWindow::SetStatusText(text);
    status_ = text;
  }
  // A gap is named after the status shown when it began. The caller looks once
  // more at the end, so that the time after the engine's last look counts too.
  void Look() {
    const auto now = Clock::now();
    if (started_) {
      const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
      if (gap > longest_ms) {
        longest_ms = gap;
        longest_status = status_at_last_.empty() ? "(before the first status)" : status_at_last_;
      }
    }
    started_ = true;
    last_ = now;
    status_at_last_ = status_;
  }

  double longest_ms = 0;
  std::string longest_status;

 private:
  bool started_ = false;
  Clock::time_point last_;
  std::string status_;
  std::string status_at_last_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths(argv + 1, argv + argc);
  int runs = 1;
  if (paths.size() >= 2 && paths[0] == "--runs") {
    runs = std::max(1, std::stoi(paths[1]));
    paths.erase(paths.begin(), paths.begin() + 2);
  }
  if (paths.size() < 2) {
    std::fprintf(stderr, "usage: braidwell-message-gaps [--runs N] FIRST.idx SECOND.idx ...\n");
    return 2;
  }
  std::vector<double> longest;
  for (int run = 0; run < runs; ++run) {
    GapWindow window;
    braidwell::Engine engine(window);
    const auto start = Clock::now();
    const auto outcome = engine.FormActivate(paths);
    window.Look();
    const double total_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::unlink(engine.MergedSubPath().c_str());
    ::unlink(engine.MergedIdxPath().c_str());
    if (!outcome || outcome->kind != braidwell::MuxOutcome::Kind::kDone) {
      std::fprintf(stderr, "braidwell-message-gaps: the mux did not succeed\n");
      return 1;
    }
    std::printf("run %d: longest gap %.1f ms (status: %s), %d looks, mux %.1f ms\n", run + 1,
                window.longest_ms, window.longest_status.c_str(), window.process_messages_calls,
                total_ms);
    longest.push_back(window.longest_ms);
  }
  std::sort(longest.begin(), longest.end());
  std::printf("longest gap: median %.1f ms, worst %.1f ms\n", longest[longest.size() / 2],
              longest.back());
  return 0;
}
