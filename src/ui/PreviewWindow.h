// A look at one pair: its streams, and its subtitles one at a time as pictures
// in their own colours over a checkerboard, with their time. Opens on a
// double-click or Enter on an item of the input list; the pair is read off the
// window's thread, and no file is changed.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "commands/HandlerGuard.h"
#include "picture/PairPreview.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace braidwell::ui {

class PreviewWindow : public QDialog {
  Q_OBJECT

 public:
  PreviewWindow(std::string idx_path, QWidget* parent);
  ~PreviewWindow() override;

  // What "Use this subtitle as a sync point" does with the pair's .idx and the
  // shown subtitle's time; the button is off until one is given and while the
  // subtitle has no time.
  using SyncPointUse = std::function<void(const std::string& idx_path, std::int64_t old_ms)>;
  void OnSyncPoint(SyncPointUse use);

  // For tests: true once the pair is read (or failed to be).
  [[nodiscard]] bool Loaded() const noexcept { return loaded_; }
  [[nodiscard]] QString Caption() const;
  [[nodiscard]] QImage Picture() const;
  [[nodiscard]] QStringList StreamLines() const;

 public slots:
  void ShowPrevious();
  void ShowNext();

 protected:
  // No larger than its screen's work area, and centred over the main window.
  void showEvent(QShowEvent* event) override;

 private:
  void PairRead(std::shared_ptr<picture::PairPreview> pair, QString failure);
  void StreamChosen(int row);
  void ShowSubtitle();
  // The shown subtitle's time, when it has one.
  [[nodiscard]] std::optional<std::int64_t> ShownTime() const;
  // The preview's own error report: the failure in the picture's place.
  void ShowFailure(const std::exception& failure);
  // Every entry from Qt into the window goes through here (commands::RunHandler).
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept {
    commands::RunHandler(report_failure_, std::forward<Handler>(handler));
  }

  std::string idx_path_;
  const commands::FailureReport report_failure_;
  std::shared_ptr<picture::PairPreview> pair_;
  picture::PreviewPlace place_;
  bool loaded_ = false;
  QListWidget* streams_ = nullptr;
  QLabel* picture_ = nullptr;
  QLabel* caption_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QPushButton* sync_point_ = nullptr;
  SyncPointUse use_sync_point_;
  std::jthread reader_;  // joined before the widgets go
};

}  // namespace braidwell::ui
