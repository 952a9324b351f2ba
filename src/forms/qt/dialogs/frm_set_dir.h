// frmSetDir: the default output directory dialog's window (drive list, directory list, the chosen
// directory), bound to an OutputDirectoryDialog model. Failures in it are reported under
// "Dialog_DefOutPath", the command that shows it.
#pragma once

#include "forms/qt/dialogs/dialog_window.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace quorvane::forms {
class OutputDirectoryDialog;
}

namespace quorvane::forms::qt {

class frmSetDir : public DialogWindow {
 public:
  explicit frmSetDir(OutputDirectoryDialog& model, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QComboBox* drvDrive = nullptr;
  QListWidget* DirDir = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblCurrentDir = nullptr;
};

}  // namespace quorvane::forms::qt
