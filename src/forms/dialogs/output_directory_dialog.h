// The default output directory: the dialog that picks it (frmSetDir) with a drive list and a
// directory list, and the command that runs it and stores the answer (Dialog_DefOutPath). The
// dialog stores nothing itself: OK or Cancel put the answer into its Tag and hide it; the command
// keeps the Tag as the program's default output directory and writes it, filled with blanks to
// 500 characters, as "DefOutDir" in section "Settings" of the application settings file, after
// Cancel too. A stored directory that is not there any more opens the dialog with the lists at
// their initial place (the working directory) and the stored text in the label.
#pragma once

#include <cstddef>
#include <string>

#include "forms/controls.h"
#include "forms/dialogs/dialog_form.h"
#include "forms/dialogs/file_system_lists.h"

namespace quorvane::forms {

class OutputDirectoryDialog : public DialogForm {
 public:
  static constexpr const char* kFormName = "frmSetDir";
  static constexpr const char* kCaption = "Default output directory";

  OutputDirectoryDialog();
  std::string_view form_name() const override { return kFormName; }

  Label Label1{"Select directory:"};
  DriveList drvDrive;
  DirectoryList DirDir;
  CommandButton cmdOK{"&OK"};
  CommandButton cmdCancel{"&Cancel"};
  Label Label2{"Chosen default output directory:"};
  Label lblCurrentDir{""};  // the dialog's current answer

  // Takes the program's default output directory (blanks at both ends dropped, also in the
  // program's value), shows it and, when it names a directory here, opens the lists on it.
  void Form_Load();
  // The drive list changed: the directory list opens the drive's current directory.
  void drvDrive_Change();
  // The directory list's path changed: the label shows it.
  void DirDir_Change();
  // Tag = the label's text; hide.
  void cmdOK_Click();
  // Tag = the directory as the load step took it; hide.
  void cmdCancel_Click();

 private:
  std::string loaded_;
};

// The width "DefOutDir" is written with.
inline constexpr std::size_t kDefOutDirWidth = 500;

// `directory` filled with blanks to exactly 500 characters; a longer one is cut to 500 (never
// inside a character of several bytes).
std::string padded_directory(const std::string& directory);

// The "Default output directory" command. Reports its failures under "Dialog_DefOutPath"; it then
// ends without storing anything.
void Dialog_DefOutPath();

}  // namespace quorvane::forms
