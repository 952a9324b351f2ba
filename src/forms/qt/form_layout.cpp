#include "forms/qt/form_layout.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <vector>

namespace quorvane::forms::qt {

void settle(QWidget* container) {
  std::vector<QWidget*> controls;
  for (QWidget* child : container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) controls.push_back(child);
  }
  const auto* frame = qobject_cast<QGroupBox*>(container);
  const QRect room = frame ? frame->contentsRect() : container->rect();
  for (QWidget* control : controls) {
    // Cut at the container's edge; in a frame, below its title and inside its border.
    const QRect cut = control->geometry().intersected(room);
    if (cut != control->geometry() && !cut.isEmpty()) control->setGeometry(cut);
  }
  for (QWidget* upper : controls) {
    for (QWidget* lower : controls) {
      QRect a = upper->geometry();
      const QRect b = lower->geometry();
      // A control set wholly over a frame (the Browse button) stays: it keeps clear of the
      // frame's own controls by its place.
      if (upper == lower || !a.intersects(b) || a.contains(b) || b.contains(a)) continue;
      if (a.top() < b.top()) a.setBottom(b.top() - 1);
      else if (a.top() == b.top() && a.left() < b.left()) a.setRight(b.left() - 1);
      else continue;
      upper->setGeometry(a);
    }
  }
  for (QWidget* control : controls) {
    if (qobject_cast<QGroupBox*>(control)) settle(control);
  }
}

namespace {

// Tab and Shift+Tab along a form's stops: a control, or an option group, whose stop is its
// selected option. The form walks its chain itself because the toolkit's own walk, leaving an
// option button, passes over every option button that follows it, so a second option group
// would never be reached.
class TabChain : public QObject {
 public:
  TabChain(std::vector<std::vector<QWidget*>> stops, QObject* owner) : QObject(owner), stops_(std::move(stops)) {
    for (const auto& stop : stops_) {
      for (QWidget* control : stop) control->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    bool forward;
    if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
      forward = false;
    } else if (key->key() == Qt::Key_Tab) {
      forward = true;
    } else {
      return false;
    }
    const int count = static_cast<int>(stops_.size());
    int here = 0;
    while (here < count && std::find(stops_[here].begin(), stops_[here].end(), watched) == stops_[here].end()) ++here;
    if (here == count) return false;
    for (int step = 1; step < count; ++step) {
      const int next = (here + (forward ? step : count - step)) % count;
      if (QWidget* target = focus_of(stops_[next])) {
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    return true;
  }

 private:
  // Where a stop takes the focus: its selected option, else its first control that can take it.
  // An option button counts whatever its focus policy: the toolkit takes Tab away from the
  // option buttons of a frame that holds a second option group, and gives it back only to one.
  static QWidget* focus_of(const std::vector<QWidget*>& stop) {
    const auto can_focus = [](QWidget* w) {
      const Qt::FocusPolicy wanted = qobject_cast<QAbstractButton*>(w) ? Qt::ClickFocus : Qt::TabFocus;
      return w->isEnabled() && w->isVisibleTo(w->window()) && (w->focusPolicy() & wanted);
    };
    for (QWidget* control : stop) {
      auto* option = qobject_cast<QAbstractButton*>(control);
      if (option && option->isChecked() && can_focus(control)) return control;
    }
    for (QWidget* control : stop) {
      if (can_focus(control)) return control;
    }
    return nullptr;
  }

  std::vector<std::vector<QWidget*>> stops_;
};

}  // namespace

void set_tab_order(std::initializer_list<QWidget*> controls) {
  std::vector<std::vector<QWidget*>> stops;
  std::vector<QWidget*> chain;
  for (QWidget* control : controls) {
    std::vector<QWidget*> stop{control};
    auto* option = qobject_cast<QRadioButton*>(control);
    if (option && option->autoExclusive()) {
      stop.clear();
      for (QRadioButton* member : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (member->autoExclusive()) stop.push_back(member);
      }
    }
    chain.insert(chain.end(), stop.begin(), stop.end());
    stops.push_back(std::move(stop));
  }
  if (chain.empty()) return;
  // The toolkit's chain in the same order, for whatever walks it (the window's first focus).
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  new TabChain(std::move(stops), chain.front()->window());
  chain.front()->setFocus();
}

void fit_list_to_items(QComboBox* combo) {
  QAbstractItemView* list = combo->view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
  if (combo->count() > combo->maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(width);
}

}  // namespace quorvane::forms::qt
