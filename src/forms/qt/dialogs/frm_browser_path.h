// frmBrowserPath: the browser path dialog's window (drive, directory and program lists, the chosen
// program, whether to show the page), bound to a BrowserPathDialog model. Failures in it are
// dropped, as the main window's Browser path command drops them.
#pragma once

#include "forms/qt/dialogs/dialog_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quorvane::forms {
class BrowserPathDialog;
}

namespace quorvane::forms::qt {

class frmBrowserPath : public DialogWindow {
 public:
  explicit frmBrowserPath(BrowserPathDialog& model, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QComboBox* drvDrive = nullptr;
  QListWidget* dirDir = nullptr;
  QListWidget* filBrowserFile = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblCurrentDir = nullptr;
  QCheckBox* chkOpenFile = nullptr;
};

}  // namespace quorvane::forms::qt
