// Both Qt windows show the controls of the forms description: each under its
// name and parent, of its kind, with its text, tooltip, weight, first
// visibility, place and tab order.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <map>
#include <string>

#include "forms/Forms.h"
#include "forms/WebAddresses.h"
#include "ui/AboutWindow.h"
#include "ui/UiTestSupport.h"

namespace braidwell::testing {
namespace {

using forms::ControlKind;

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsOfKind(const QWidget& widget, ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox:
      return qobject_cast<const QGroupBox*>(&widget) != nullptr;
    case ControlKind::kButton:
      return qobject_cast<const QPushButton*>(&widget) != nullptr;
    case ControlKind::kListBox:
      return qobject_cast<const QListWidget*>(&widget) != nullptr;
    case ControlKind::kMemo:
      return qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
    case ControlKind::kProgressBar:
      return qobject_cast<const QProgressBar*>(&widget) != nullptr;
    default:
      return qobject_cast<const QLabel*>(&widget) != nullptr;
  }
}

QString TextShown(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return group->title();
  return {};
}

// The texts the windows show in place of the description's, before any command.
std::map<std::string, QString> ShownTexts() {
  return {{"ButtonVisitSite", Q("&Visit the official site ") + Q(forms::kWebDomain)}};
}

void ExpectShowsForm(const QWidget& window, const forms::Form& form) {
  EXPECT_EQ(window.objectName(), Q(form.name));
  EXPECT_EQ(window.windowTitle(), Q(form.title));
  // The font in use may need more room than the layout gives: then the window
  // and its controls grow, and what follows them moves (LayoutMatchesTheForm
  // and FontFitTest check by how much). Otherwise every place is the form's.
  const bool fits = window.size() == QSize(form.width, form.height);
  EXPECT_GE(window.width(), form.width);
  EXPECT_GE(window.height(), form.height);

  const auto shown_texts = ShownTexts();
  for (const forms::Control& c : form.controls) {
    SCOPED_TRACE(std::string(c.name));
    const auto* widget = window.findChild<QWidget*>(Q(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), Q(c.parent));
    EXPECT_TRUE(IsOfKind(*widget, c.kind));
    const auto text = shown_texts.find(std::string(c.name));
    EXPECT_EQ(TextShown(*widget), text != shown_texts.end() ? text->second : Q(c.text));
    EXPECT_EQ(widget->toolTip(), Q(c.tooltip));
    EXPECT_EQ(widget->font().bold(), c.bold);
    EXPECT_EQ(widget->isHidden(), !c.visible);

    const QRect shown = widget->geometry();
    const forms::Place& place = c.place;
    if (place.width == 0) {
      // A label: as wide as its text; it moves right only to start where a
      // label before it on its line ends.
      const bool moved_right =
          shown.left() > place.left &&
          std::any_of(form.controls.begin(), form.controls.end(), [&](const auto& other) {
            const auto* earlier = window.findChild<QLabel*>(Q(other.name));
            return other.place.top == place.top && other.place.left < place.left &&
                   earlier != nullptr &&
                   earlier->x() + earlier->fontMetrics().horizontalAdvance(earlier->text()) ==
                       shown.left();
          });
      if (!moved_right) {
        EXPECT_EQ(shown.left(), place.left);
      }
      if (fits) {
        EXPECT_EQ(shown.top(), place.top);
      }
    } else if (fits && c.kind == ControlKind::kListBox) {
      // The list's top edge lies below its group's title where that runs lower.
      const int inside = widget->parentWidget()->contentsRect().top();
      EXPECT_EQ(shown, QRect(place.left, std::max(place.top, inside), place.width,
                             place.top + place.height - std::max(place.top, inside)));
    } else if (fits) {
      EXPECT_EQ(shown, QRect(place.left, place.top, place.width, place.height));
    } else {
      EXPECT_GE(shown.left(), place.left);
      EXPECT_GE(shown.top(), place.top);
      EXPECT_GE(shown.width(), place.width);
      EXPECT_GE(shown.height(), place.height);
    }
  }

  // Tab goes through the controls in the description's order.
  std::vector<const forms::Control*> described;
  for (const forms::Control& c : form.controls) {
    if (c.tab_index >= 0) described.push_back(&c);
  }
  std::sort(described.begin(), described.end(),
            [](const auto* a, const auto* b) { return a->tab_index < b->tab_index; });
  ASSERT_FALSE(described.empty());
  QStringList expected;
  for (const auto* c : described) expected << Q(c->name);
  QStringList order;
  QWidget* widget = window.findChild<QWidget*>(expected.front());
  ASSERT_NE(widget, nullptr);
  for (int steps = 0; steps < 100 && order.size() < expected.size(); ++steps) {
    if ((widget->focusPolicy() & Qt::TabFocus) != 0) order << widget->objectName();
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(order, expected);
}

class FormsDescriptionTest : public MainWindowTest {};

TEST_F(FormsDescriptionTest, MainWindowShowsItsForm) { ExpectShowsForm(form_, forms::MainForm()); }

TEST_F(FormsDescriptionTest, AboutWindowShowsItsForm) {
  ExpectShowsForm(*Control<ui::TFormAbout>(form_, "FormAbout"), forms::AboutForm());
}

TEST_F(FormsDescriptionTest, UsageTextIsTheDescriptions) {
  const auto* memo = Control<QPlainTextEdit>(form_, "MemoAbout");
#ifdef Q_OS_WIN
  const auto lines = forms::UsageLines(forms::PathStyle::kWindows);
#else
  const auto lines = forms::UsageLines(forms::PathStyle::kPosix);
#endif
  QStringList expected;
  for (const std::string_view line : lines) expected << Q(line);
  EXPECT_EQ(memo->toPlainText(), expected.join(u'\n'));
}

}  // namespace
}  // namespace braidwell::testing
