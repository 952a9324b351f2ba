// frmSettings: the table settings dialog's window, light grey, bound to a TableSettingsDialog
// model. Its first showing is the form's activation (caption from the Tag, record to form).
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
class TableSettingsDialog;
}

namespace quorvane::forms::qt {

class frmSettings : public DialogWindow {
 public:
  explicit frmSettings(TableSettingsDialog& model, QWidget* parent = nullptr);

  QLabel* lblTableHeader = nullptr;
  QLineEdit* txtTableHeader = nullptr;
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
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

 protected:
  void activated() override;

 private:
  TableSettingsDialog& model_;
};

}  // namespace quorvane::forms::qt
