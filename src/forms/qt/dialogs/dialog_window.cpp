#include "forms/qt/dialogs/dialog_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/form_routines.h"
#include "forms/controls.h"
#include "forms/dialogs/dialog_form.h"
#include "forms/qt/twips.h"

namespace quorvane::forms::qt {

DialogWindow::DialogWindow(DialogForm& form, CommandButton& cancel, int width, int height,
                           DialogBinder::Failures failures, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      binder_(failures),
      form_(form),
      cancel_(cancel) {
  setObjectName(QString::fromUtf8(form.form_name().data(), static_cast<int>(form.form_name().size())));
  setModal(true);
  set_form_size(this, width, height);

  form_.on_changed = [this] { setWindowTitle(QString::fromStdString(form_.caption())); };
  form_.on_changed();
  form_.on_close = [this] { done(form_.accepted() ? QDialog::Accepted : QDialog::Rejected); };
}

DialogWindow::~DialogWindow() {
  // The widgets go first, while the binder still ignores what they signal on their way out.
  binder_.detach();
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  form_.on_changed = nullptr;
  form_.on_close = nullptr;
}

void DialogWindow::reject() {
  if (form_.closed()) {
    QDialog::reject();
    return;
  }
  binder_.run("cmdCancel_Click", [this] { cancel_.click(); });
}

void DialogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  centre();
  if (!shown_) {
    shown_ = true;
    activated();
  }
}

void DialogWindow::centre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const TwipScale s = screen_scale();
  const core::Geometry area = s.to_twips(screen->geometry());
  const core::Geometry here = s.to_twips(frameGeometry());
  const core::Geometry placed = core::centred(here, area.width, area.height);
  move(s.x_px(placed.left + area.left), s.y_px(placed.top + area.top));
}

}  // namespace quorvane::forms::qt
