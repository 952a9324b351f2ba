#include "forms/dialogs/browser_path_dialog.h"

#include "app/application_settings.h"
#include "app/program_values.h"
#include "core/form_routines.h"

namespace quorvane::forms {

BrowserPathDialog::BrowserPathDialog() : DialogForm(kCaption) {
  drvDrive.list.on_click = [this] { drvDrive_Change(); };
  dirDir.on_change = [this] { dirDir_Change(); };
  filBrowserFile.list.on_click = [this] { filBrowserFile_Click(); };
  cmdOK.on_click = [this] { cmdOK_Click(); };
  cmdCancel.on_click = [this] { cmdCancel_Click(); };
}

void BrowserPathDialog::Form_Load() {
  const std::string path = app::browser_path();
  std::string launch;
  if (path.find_first_not_of(' ') != std::string::npos) {
    // Only a program in a directory that is there can be shown in the lists.
    if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
      const std::string file = path.substr(slash + 1);
      const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
      if (directory.front() == '/' && is_directory(directory)) {
        drvDrive.set_drive_of(directory);
        dirDir.set_path(directory);
        filBrowserFile.set_path(directory);
        core::select_list_item(filBrowserFile.list, file);
      }
    }
    lblCurrentDir.set_caption(path);
    launch = app::settings_read(app::kBrowserSection, app::kBrowserLaunchKey);
  }
  chkOpenFile.set_value(launch != app::kLaunchNo);
}

void BrowserPathDialog::drvDrive_Change() { dirDir.set_path(drvDrive.drive_directory(drvDrive.drive())); }

void BrowserPathDialog::dirDir_Change() { filBrowserFile.set_path(dirDir.path()); }

void BrowserPathDialog::filBrowserFile_Click() {
  const std::string& directory = dirDir.path();
  lblCurrentDir.set_caption(directory + (directory == "/" ? "" : "/") + filBrowserFile.file_name());
}

void BrowserPathDialog::cmdOK_Click() {
  app::launch_flag() = chkOpenFile.value() ? app::kLaunchYes : app::kLaunchNo;
  app::browser_path() = lblCurrentDir.caption();
  app::BrowserPath_Save();
  set_accepted();
  Unload();
}

void BrowserPathDialog::cmdCancel_Click() { Unload(); }

void show_browser_path_dialog(MainWindow&) {
  BrowserPathDialog form;
  form.Form_Load();
  core::ui().show_modal(form);
}

}  // namespace quorvane::forms
