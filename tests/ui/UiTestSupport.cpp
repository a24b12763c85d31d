// Helpers for driving the real windows.
#include "ui/UiTestSupport.h"

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <ostream>

#include "ui/InputListBox.h"
#include "ui/MessageDialog.h"

namespace braidwell::testing {

// Drives the real windows from tests, including modal dialogs that keep the calling code waiting
// until they close. A ModalScript polls for the active modal from a timer, gives it to the next
// scripted step and, once the steps are used up, records it as a Box and dismisses it. Load and
// Press click a button under such a script and return what it recorded, so the script has to exist
// before the click.
void PrintTo(const Box& box, std::ostream* out) {
  *out << "{" << box.kind.toStdString() << ", \"" << box.caption.toStdString() << "\", \""
       << box.text.toStdString() << "\"}";
}

// A dialog's exec() runs its own event loop inside the click; the timer still fires there, which
// is how a script reaches a dialog while the test is blocked.
ModalScript::ModalScript(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

ModalScript::~ModalScript() { timer_.stop(); }

void ModalScript::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  if (!steps_.empty()) {
    // Copied because pop_front destroys the stored callable, and removed before the call so that
    // one step serves one poll.
    const Step step = steps_.front();
    steps_.pop_front();
    step(*modal);
    return;
  }
  // Read comes before Answer, which closes the dialog and may let its owner destroy it.
  boxes_.push_back(Read(*modal));
  Answer(*modal);
}

Box Read(QWidget& modal) {
  if (qobject_cast<ui::MessageDialog*>(&modal) != nullptr) {
    const auto* text = modal.findChild<QLabel*>(QStringLiteral("MessageText"));
    return {QStringLiteral("message"), modal.windowTitle(), text ? text->text() : QString()};
  }
  if (const auto* box = qobject_cast<QMessageBox*>(&modal)) {
    // Only the critical icon gives "error"; a question or a warning is reported as "QMessageBox".
    const QString kind = box->icon() == QMessageBox::Critical ? QStringLiteral("error")
                                                              : QStringLiteral("QMessageBox");
    return {kind, box->windowTitle(), box->text()};
  }
  // An unexpected dialog is recorded under its class name, so a comparison with the expected boxes
  // fails and names it.
  return {QString::fromLatin1(modal.metaObject()->className()), modal.windowTitle(), QString()};
}

void Answer(QWidget& modal) {
  if (auto* ok = modal.findChild<QPushButton*>(QStringLiteral("ButtonOk"))) {
    ok->click();
  } else if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
    // Without an Ok button the box is rejected, so a question gets no agreement.
    box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
  } else if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
    dialog->reject();
  } else {
    modal.close();
  }
}

ModalScript::Step Choose(const std::string& folder, const QStringList& names) {
  return [folder, names](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    if (dialog == nullptr) {
      ADD_FAILURE() << "expected the open dialog, got " << modal.metaObject()->className();
      // Dismissed even on failure, or the click that opened it would stay blocked.
      Answer(modal);
      return;
    }
    dialog->setDirectory(QString::fromStdString(folder));
    // The dialog keeps the last choice selected in its views; a user typing a new
    // choice replaces it.
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    // Quotes separate several names in the dialog's edit: A.idx and B.idx become "A.idx" "B.idx".
    edit->setText(u'"' + names.join(QStringLiteral("\" \"")) + u'"');
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides its override
  };
}

ModalScript::Step Cancel() {
  return [](QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
      dialog->reject();
    } else {
      modal.close();
    }
  };
}

UrlRecorder::UrlRecorder() {
  // Qt calls the handler by this name at run time, so renaming Open breaks it without a compile
  // error.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
}

UrlRecorder::~UrlRecorder() {
  // Handlers are registered for the whole process and point to this object, so both end with it.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void UrlRecorder::Open(const QUrl& url) { urls_.push_back(url); }

void MainWindowTest::SetUp() {
  form_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
}

std::vector<Box> MainWindowTest::Load(const QStringList& names) {
  // The step consumes the open dialog, so the returned boxes are only those shown after it.
  ModalScript modals({Choose(dir_.path(), names)});
  Control<QPushButton>(form_, "ButtonLoadVobsubs")->click();
  EXPECT_TRUE(modals.StepsUsed()) << "the open dialog did not show";
  return modals.Boxes();
}

std::vector<Box> MainWindowTest::Press(const char* button) {
  ModalScript modals;
  Control<QPushButton>(form_, button)->click();
  return modals.Boxes();
}

QString MainWindowTest::Status() const { return Control<QLabel>(form_, "LabelStatus")->text(); }

QStringList MainWindowTest::Items() const {
  QStringList items;
  const auto* list = Control<QListWidget>(form_, "ListBoxInputVobsubs");
  // The paths the items stand for; what they show is their rows.
  for (int i = 0; i < list->count(); ++i) {
    items << list->item(i)->data(ui::InputListBox::kPathRole).toString();
  }
  return items;
}

bool MainWindowTest::WarningShown() const {
  // isVisible is also false while the window itself is hidden.
  return Control<QLabel>(form_, "LabelWarning")->isVisible();
}

}  // namespace braidwell::testing
