// frmColSettings: the column settings dialog's window, bound to a ColumnSettingsDialog model.
#pragma once

#include "forms/qt/dialogs/dialog_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane::forms {
class ColumnSettingsDialog;
}

namespace quorvane::forms::qt {

class frmColSettings : public DialogWindow {
 public:
  explicit frmColSettings(ColumnSettingsDialog& model, QWidget* parent = nullptr);

  QLabel* lblTableHeader = nullptr;
  QLineEdit* txtColHeader = nullptr;
  QGroupBox* fraShow = nullptr;
  QRadioButton* optShow[2] = {};
  QGroupBox* fraAlignment = nullptr;
  QRadioButton* optAlignment[3] = {};
  QGroupBox* fraAttributes = nullptr;
  QLabel* lblSize = nullptr;
  QComboBox* cboSize = nullptr;
  QCheckBox* chkBold = nullptr;
  QCheckBox* chkItalic = nullptr;
  QCheckBox* chkUnderlined = nullptr;
  QGroupBox* fraTextAlign = nullptr;
  QRadioButton* OptColAlignment[3] = {};
  QGroupBox* fraTextAttributes = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* cboColSize = nullptr;
  QCheckBox* chkColBold = nullptr;
  QCheckBox* chkColItalic = nullptr;
  QCheckBox* chkColUnderlined = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace quorvane::forms::qt
