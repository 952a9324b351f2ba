#include "forms/qt/dialogs/frm_set_dir.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "forms/dialogs/output_directory_dialog.h"
#include "forms/qt/form_layout.h"
#include "forms/qt/twips.h"

namespace quorvane::forms::qt {

frmSetDir::frmSetDir(OutputDirectoryDialog& model, QWidget* parent)
    : DialogWindow(model, model.cmdCancel, 4455, 3930, DialogBinder::Failures::Report, parent) {
  DialogBinder& b = binder_;
  Label1 = b.label(model.Label1, this, "Label1");
  place(Label1, 120, 120, 2655, 255);
  drvDrive = b.combo(model.drvDrive.list, this, "drvDrive", "drvDrive_Change");
  place(drvDrive, 120, 360, 2295, 315);
  DirDir = b.directory_list(model.DirDir, this, "DirDir");
  place(DirDir, 120, 840, 2295, 2280);
  cmdOK = b.button(model.cmdOK, this, "cmdOK");
  cmdOK->setDefault(true);
  place(cmdOK, 3120, 120, 1215, 375);
  cmdCancel = b.button(model.cmdCancel, this, "cmdCancel");
  place(cmdCancel, 3120, 600, 1215, 375);
  Label2 = b.label(model.Label2, this, "Label2");
  place(Label2, 135, 3270, 2520, 435);
  lblCurrentDir = b.label(model.lblCurrentDir, this, "lblCurrentDir", true);
  place(lblCurrentDir, 135, 3495, 4200, 360);
  settle(this);
  set_tab_order({drvDrive, DirDir, cmdOK, cmdCancel});
}

}  // namespace quorvane::forms::qt
