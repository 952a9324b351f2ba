#include "forms/qt/dialogs/frm_browser_path.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "forms/dialogs/browser_path_dialog.h"
#include "forms/qt/form_layout.h"
#include "forms/qt/twips.h"

namespace quorvane::forms::qt {

frmBrowserPath::frmBrowserPath(BrowserPathDialog& model, QWidget* parent)
    : DialogWindow(model, model.cmdCancel, 4830, 4290, DialogBinder::Failures::Ignore, parent) {
  DialogBinder& b = binder_;
  Label1 = b.label(model.Label1, this, "Label1");
  place(Label1, 120, 120, 2655, 255);
  drvDrive = b.combo(model.drvDrive.list, this, "drvDrive", "drvDrive_Change");
  place(drvDrive, 120, 360, 2295, 315);
  dirDir = b.directory_list(model.dirDir, this, "dirDir");
  place(dirDir, 120, 720, 2295, 2505);
  filBrowserFile = b.list(model.filBrowserFile.list, this, "filBrowserFile", "filBrowserFile_Click");
  place(filBrowserFile, 2520, 1080, 2175, 2205);
  cmdOK = b.button(model.cmdOK, this, "cmdOK");
  cmdOK->setDefault(true);
  place(cmdOK, 3480, 120, 1215, 375);
  cmdCancel = b.button(model.cmdCancel, this, "cmdCancel");
  place(cmdCancel, 3480, 600, 1215, 375);
  Label2 = b.label(model.Label2, this, "Label2");
  place(Label2, 135, 3270, 2520, 435);
  lblCurrentDir = b.label(model.lblCurrentDir, this, "lblCurrentDir", true);
  place(lblCurrentDir, 135, 3495, 4560, 360);
  chkOpenFile = b.check_box(model.chkOpenFile, this, "chkOpenFile");
  place(chkOpenFile, 120, 3960, 4575, 255);
  settle(this);
  set_tab_order({drvDrive, dirDir, filBrowserFile, chkOpenFile, cmdOK, cmdCancel});
}

}  // namespace quorvane::forms::qt
