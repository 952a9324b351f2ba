// frmColumns: the Columns dialog's window. It binds its widgets to a ColumnsDialog model; the
// model's handlers do the work.
#pragma once

#include "forms/qt/dialogs/dialog_window.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quorvane::forms {
class ColumnsDialog;
}

namespace quorvane::forms::qt {

class frmColumns : public DialogWindow {
 public:
  explicit frmColumns(ColumnsDialog& model, QWidget* parent = nullptr);

  QLabel* lblDBCols = nullptr;
  QListWidget* lstDBCols = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdAddAll = nullptr;
  QPushButton* cmdRemove = nullptr;
  QPushButton* cmdRemoveAll = nullptr;
  QLabel* lblSelCols = nullptr;
  QListWidget* lstSelCols = nullptr;
  QLabel* lblMove = nullptr;
  QPushButton* cmdUp = nullptr;
  QWidget* linLR = nullptr;
  QPushButton* cmdDown = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace quorvane::forms::qt
