#include "forms/qt/dialogs/frm_columns.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "forms/dialogs/columns_dialog.h"
#include "forms/qt/form_layout.h"
#include "forms/qt/twips.h"

namespace quorvane::forms::qt {

namespace {

// The dotted vertical line between the two move buttons.
class DottedLine : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawLine(width() / 2, 0, width() / 2, height());
  }
};

}  // namespace

frmColumns::frmColumns(ColumnsDialog& model, QWidget* parent)
    : DialogWindow(model, model.cmdCancel, 7410, 2685, DialogBinder::Failures::Report, parent) {
  DialogBinder& b = binder_;
  lblDBCols = b.label(model.lblDBCols, this, "lblDBCols");
  place(lblDBCols, 120, 120, 1575, 255);
  lstDBCols = b.list(model.lstDBCols, this, "lstDBCols", "lstDBCols_Click");
  place(lstDBCols, 120, 360, 2175, 2205);
  cmdAdd = b.button(model.cmdAdd, this, "cmdAdd");
  place(cmdAdd, 2400, 480, 615, 375);
  cmdAddAll = b.button(model.cmdAddAll, this, "cmdAddAll");
  place(cmdAddAll, 2400, 960, 615, 375);
  cmdRemove = b.button(model.cmdRemove, this, "cmdRemove");
  place(cmdRemove, 2400, 1560, 615, 375);
  cmdRemoveAll = b.button(model.cmdRemoveAll, this, "cmdRemoveAll");
  place(cmdRemoveAll, 2400, 2040, 615, 375);
  lblSelCols = b.label(model.lblSelCols, this, "lblSelCols");
  place(lblSelCols, 3120, 120, 1455, 255);
  lstSelCols = b.list(model.lstSelCols, this, "lstSelCols", "lstSelCols_Click");
  place(lstSelCols, 3120, 360, 2175, 2205);
  lblMove = b.label(model.lblMove, this, "lblMove");
  place(lblMove, 5400, 120, 495, 255);
  cmdUp = b.button(model.cmdUp, this, "cmdUp");
  place(cmdUp, 5400, 360, 615, 255);
  linLR = new DottedLine(this);
  linLR->setObjectName("linLR");
  place(linLR, 5700 - 30, 630, 60, 2430 - 630);
  cmdDown = b.button(model.cmdDown, this, "cmdDown");
  place(cmdDown, 5400, 2280, 615, 255);
  cmdOK = b.button(model.cmdOK, this, "cmdOK");
  cmdOK->setDefault(true);
  place(cmdOK, 6120, 120, 1215, 375);
  cmdCancel = b.button(model.cmdCancel, this, "cmdCancel");
  place(cmdCancel, 6120, 600, 1215, 375);
  settle(this);
  set_tab_order({lstDBCols, cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll, lstSelCols, cmdUp, cmdDown, cmdOK, cmdCancel});
}

}  // namespace quorvane::forms::qt
