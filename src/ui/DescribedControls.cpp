// Qt widgets from the forms description.
#include "ui/DescribedControls.h"

#include <QFont>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace braidwell::ui {

QString FormText(std::string_view text) {
  // The length is passed along because a string_view need not end in a zero byte.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void Describe(QWidget& widget, const forms::Control& control) {
  // SetTabOrder finds the widget by this name later, so the controls must be described before
  // their tab order is set.
  widget.setObjectName(FormText(control.name));
  // Bold first: a size that follows the text follows it in bold.
  if (control.bold) {
    QFont bold = widget.font();
    bold.setBold(true);
    widget.setFont(bold);
  }
  const forms::Place& place = control.place;
  // Only when both are zero does the size follow the text; a single zero is taken as a real width
  // or height.
  if (place.width == 0 && place.height == 0) {
    widget.move(place.left, place.top);
    widget.adjustSize();
  } else {
    widget.setGeometry(place.left, place.top, place.width, place.height);
  }
  if (!control.tooltip.empty()) widget.setToolTip(FormText(control.tooltip));
  if (!control.visible) widget.hide();
}

void SetTabOrder(QWidget& form_widget, const forms::Form& form) {
  std::vector<const forms::Control*> order;
  for (const forms::Control& control : form.controls) {
    // A negative index keeps a control out of the chain.
    if (control.tab_index >= 0) order.push_back(&control);
  }
  std::sort(order.begin(), order.end(),
            [](const auto* a, const auto* b) { return a->tab_index < b->tab_index; });
  // Links neighbours from first to last: indexes 2, 0, 1 sort to 0, 1, 2 and give the calls 0-1
  // and 1-2. With fewer than two controls there is nothing to link.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(form_widget.findChild<QWidget*>(FormText(order[i - 1]->name)),
                         form_widget.findChild<QWidget*>(FormText(order[i]->name)));
  }
}

}  // namespace braidwell::ui
