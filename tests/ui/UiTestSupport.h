// Helpers for driving the real windows: finding controls by name, answering the
// modal boxes a command opens, choosing files in the open dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/Fixtures.h"
#include "ui/BraidwellForm.h"

namespace braidwell::testing {

// The child of `parent` with that object name and type; fails the test when missing.
template <typename T>
T* Control(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << "no control " << name;
  return child;
}

// One modal box as the user saw it.
struct Box {
  QString kind;     // "message" (our own box), "error" (stop icon) or the class name
  QString caption;  // the window title
  QString text;     // the text, line ends as "\n"
  friend bool operator==(const Box&, const Box&) = default;
};
void PrintTo(const Box& box, std::ostream* out);

// Answers the modal windows that open while it lives, in order: each one goes to
// the next step; once the steps are used up, a box is recorded and closed with
// its default answer. A step must close the window it gets.
class ModalScript {
 public:
  using Step = std::function<void(QWidget& modal)>;
  explicit ModalScript(std::vector<Step> steps = {});
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  [[nodiscard]] const std::vector<Box>& Boxes() const { return boxes_; }
  [[nodiscard]] bool StepsUsed() const { return steps_.empty(); }

 private:
  void Poll();

  QTimer timer_;
  std::deque<Step> steps_;
  std::vector<Box> boxes_;
};

// What a box shows, and a click on its button (OK).
[[nodiscard]] Box Read(QWidget& modal);
void Answer(QWidget& modal);

// A step for the open dialog: picks `names` (in this order) in `folder` and confirms.
[[nodiscard]] ModalScript::Step Choose(const std::string& folder, const QStringList& names);
// A step that cancels whatever window is up.
[[nodiscard]] ModalScript::Step Cancel();

// Records the addresses handed to the desktop's browser while it lives.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  UrlRecorder();
  ~UrlRecorder() override;
  [[nodiscard]] const std::vector<QUrl>& Urls() const { return urls_; }

 public slots:
  void Open(const QUrl& url);

 private:
  std::vector<QUrl> urls_;
};

// A fresh main window on screen, without arguments, and a fresh folder.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : form_({}) {}
  void SetUp() override;

  // Presses "Load" and picks `names` in the folder; returns the boxes shown.
  std::vector<Box> Load(const QStringList& names);
  // Presses a button of the main window; returns the boxes shown.
  std::vector<Box> Press(const char* button);
  [[nodiscard]] QString Status() const;
  [[nodiscard]] QStringList Items() const;
  [[nodiscard]] bool WarningShown() const;

  TempDir dir_;
  ui::TFormMain form_;
};

}  // namespace braidwell::testing
