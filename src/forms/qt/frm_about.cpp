#include "forms/qt/frm_about.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "core/form_routines.h"
#include "forms/about_box.h"
#include "forms/qt/artwork.h"
#include "forms/qt/form_layout.h"
#include "forms/qt/twips.h"

namespace quorvane::forms::qt {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(AboutBox::kFormName);
  setWindowTitle(AboutBox::kCaption);
  setModal(true);
  set_form_size(this, 5205, 4200);

  auto* Line1 = new QFrame(this);
  Line1->setObjectName("Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setStyleSheet("color: white;");
  place(Line1, 150, 2400 - 15, 3090 - 150, 30);

  Label2 = new QLabel(QString::fromStdString(AboutBox::credits()), this);
  Label2->setObjectName("Label2");
  Label2->setTextFormat(Qt::PlainText);
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setAttribute(Qt::WA_TranslucentBackground);
  QPalette light = Label2->palette();
  light.setColor(QPalette::WindowText, Qt::white);
  Label2->setPalette(light);
  place(Label2, 135, 2520, 4560, 1335);

  cmdOK = new QPushButton(AboutBox::kOk, this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  cmdOK->setAutoDefault(true);
  place(cmdOK, 2040, 3720, 1215, 405);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  settle(this);

  // The timer runs from the load; closing the form stops it with the form.
  introdelay = new QTimer(this);
  introdelay->setObjectName("introdelay");
  introdelay->setSingleShot(true);
  introdelay->setInterval(AboutBox::kCloseAfterMs);
  connect(introdelay, &QTimer::timeout, this, &QDialog::accept);
  introdelay->start();
}

void frmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const TwipScale s = screen_scale();
    const core::Geometry area = s.to_twips(screen->geometry());
    const core::Geometry here = s.to_twips(frameGeometry());
    const core::Geometry placed = core::centred(here, area.width, area.height);
    move(s.x_px(placed.left + area.left), s.y_px(placed.top + area.top));
  }
}

void frmAbout::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint_about_background(painter, rect());
}

}  // namespace quorvane::forms::qt
