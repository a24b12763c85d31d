// Times a mux run through the window (the batch mode, offscreen) and counts
// how often the window paints while it runs, with a repaint asked for every
// 10 ms as a moving or uncovered window would.
//
//   braidwell-window-bench FIRST.idx SECOND.idx ...
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "mux/Engine.h"
#include "ui/BraidwellForm.h"

namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  qint64 longest_gap_ms = 0;
  QElapsedTimer clock;
  qint64 last_paint_ms = 0;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      ++paints;
      const qint64 now = clock.elapsed();
      longest_gap_ms = std::max(longest_gap_ms, now - last_paint_ms);
      last_paint_ms = now;
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::vector<std::string> inputs(argv + 1, argv + argc);
  QApplication app(argc, argv);
  // The window runs no batch of its own; an engine of the benchmark's drives it,
  // so that only the mux is timed, not the program's start.
  braidwell::ui::TFormMain form({});
  braidwell::Engine engine(form);
  form.show();
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QCoreApplication::processEvents();

  PaintCounter counter;
  form.installEventFilter(&counter);
  QTimer ask_for_paint;
  QObject::connect(&ask_for_paint, &QTimer::timeout, &form, [&form] { form.update(); });
  ask_for_paint.start(qEnvironmentVariableIntValue("BENCH_PAINT_MS") > 0
                          ? qEnvironmentVariableIntValue("BENCH_PAINT_MS")
                          : 10);
  if (qEnvironmentVariableIsSet("BENCH_NO_PAINT")) ask_for_paint.stop();
  counter.clock.start();
  engine.FormActivate(inputs);
  const double seconds = static_cast<double>(counter.clock.elapsed()) / 1000.0;
  std::printf("wall %.1f ms  paints %d  paints/s %.1f  longest gap %lld ms\n", seconds * 1000.0,
              counter.paints, counter.paints / seconds,
              static_cast<long long>(counter.longest_gap_ms));
  return 0;
}
