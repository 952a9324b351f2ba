#include "forms/dialogs/output_directory_dialog.h"

#include "app/application_settings.h"
#include "app/program_values.h"
#include "core/error_reporter.h"

namespace quorvane::forms {

namespace {
std::string without_surrounding_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

OutputDirectoryDialog::OutputDirectoryDialog() : DialogForm(kCaption) {
  drvDrive.list.on_click = [this] { drvDrive_Change(); };
  DirDir.on_change = [this] { DirDir_Change(); };
  cmdOK.on_click = [this] { cmdOK_Click(); };
  cmdCancel.on_click = [this] { cmdCancel_Click(); };
}

void OutputDirectoryDialog::Form_Load() {
  std::string& value = app::default_output_directory();
  if (!value.empty()) value = without_surrounding_blanks(value);
  loaded_ = value;
  lblCurrentDir.set_caption(loaded_);
  // Only a directory that is there can be shown; anything else (nothing stored, a relative text,
  // a directory removed since) leaves the lists where they open, the label showing the text.
  if (loaded_.empty() || loaded_.front() != '/' || !is_directory(loaded_)) return;
  drvDrive.set_drive_of(loaded_);
  DirDir.set_path(loaded_);
}

void OutputDirectoryDialog::drvDrive_Change() { DirDir.set_path(drvDrive.drive_directory(drvDrive.drive())); }

void OutputDirectoryDialog::DirDir_Change() { lblCurrentDir.set_caption(DirDir.path()); }

void OutputDirectoryDialog::cmdOK_Click() {
  Tag = lblCurrentDir.caption();
  set_accepted();
  Hide();
}

void OutputDirectoryDialog::cmdCancel_Click() {
  Tag = loaded_;
  Hide();
}

std::string padded_directory(const std::string& directory) {
  std::string text = directory;
  if (text.size() > kDefOutDirWidth) {
    std::size_t cut = kDefOutDirWidth;
    // Back off over continuation bytes so that no character is cut in two.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  text.resize(kDefOutDirWidth, ' ');
  return text;
}

void Dialog_DefOutPath() {
  core::guarded("Dialog_DefOutPath", [] {
    OutputDirectoryDialog form;
    form.Form_Load();
    core::ui().show_modal(form);
    // A Ui that could not show the form answers as Cancel would: the setting stays.
    if (!form.closed()) form.cmdCancel_Click();
    app::default_output_directory() = form.Tag;
    form.Tag.clear();
    form.lblCurrentDir.set_caption("");
    app::DefOutDir_Save(padded_directory(app::default_output_directory()));
  });
}

}  // namespace quorvane::forms
