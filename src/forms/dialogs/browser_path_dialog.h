// The browser path dialog (frmBrowserPath): picks the program that shows a generated page, with
// drive, directory and file lists (the file list shows a directory's executable files), and
// whether the page is shown after a run. OK sets the program's browser path and launch flag and
// stores both (BrowserPath_Save); Cancel changes nothing. A stored browser path whose directory
// is not there any more opens the dialog with the lists at their initial place (the working
// directory) and the stored text in the label.
#pragma once

#include "forms/controls.h"
#include "forms/dialogs/dialog_controls.h"
#include "forms/dialogs/dialog_form.h"
#include "forms/dialogs/file_system_lists.h"

namespace quorvane::forms {

class MainWindow;

class BrowserPathDialog : public DialogForm {
 public:
  static constexpr const char* kFormName = "frmBrowserPath";
  static constexpr const char* kCaption = "Browser path";

  BrowserPathDialog();
  std::string_view form_name() const override { return kFormName; }

  Label Label1{"Select browser:"};
  DriveList drvDrive;
  DirectoryList dirDir;
  FileList filBrowserFile;
  CommandButton cmdOK{"&OK"};
  CommandButton cmdCancel{"&Cancel"};
  Label Label2{"Chosen browser:"};
  Label lblCurrentDir{""};  // the chosen browser's full path
  CheckBox chkOpenFile{"Show HTML-file when table has been generated", true};

  // Opens the lists on the program's browser path and ticks the box unless the settings file's
  // "Launch" is exactly "NO" (a blank browser path reads nothing and leaves the box ticked).
  void Form_Load();
  // The drive list changed: the directory list opens the drive's current directory.
  void drvDrive_Change();
  // The directory list's path changed: the file list lists that directory's programs.
  void dirDir_Change();
  // A file was clicked (or selected by the load step): the label shows its full path.
  void filBrowserFile_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
};

// The main window's Browser path command: loads the dialog and shows it modally.
void show_browser_path_dialog(MainWindow& main);

}  // namespace quorvane::forms
