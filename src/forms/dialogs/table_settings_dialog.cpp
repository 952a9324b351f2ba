#include "forms/dialogs/table_settings_dialog.h"

#include "core/form_routines.h"
#include "definition/settings_records.h"
#include "forms/dialogs/settings_transfer.h"

namespace quorvane::forms {

TableSettingsDialog::TableSettingsDialog() : DialogForm(kDesignCaption) {
  optShow.on_click = [this](int index) { optShow_Click(index); };
  cmdOK.on_click = [this] { cmdOK_Click(); };
  cmdCancel.on_click = [this] { cmdCancel_Click(); };
  named().add("txtTableHeader", txtTableHeader);
  named().add("optShow", optShow);
  named().add("optAlignment", optAlignment);
  named().add("cboSize", cboSize);
  named().add("chkBold", chkBold);
  named().add("chkItalic", chkItalic);
  named().add("chkUnderlined", chkUnderlined);
}

void TableSettingsDialog::Form_Activate() {
  set_caption(Tag + kCaptionEnding);
  core::fill_size_list(cboSize);
  TableSettings_ToForm(definition::table_settings(), controls());
}

void TableSettingsDialog::optShow_Click(int index) {
  const bool shown = index == 0;
  txtTableHeader.set_enabled(shown);
  fraAlignment.set_enabled(shown);
  fraAttributes.set_enabled(shown);
}

void TableSettingsDialog::cmdOK_Click() {
  TableSettings_FromForm(controls(), definition::table_settings());
  definition::TableSettings_Save();
  set_accepted();
  Unload();
}

void TableSettingsDialog::cmdCancel_Click() { Unload(); }

void show_table_settings_dialog(MainWindow&) {
  TableSettingsDialog form;
  form.Form_Load();
  form.Tag = TableSettingsDialog::kTableTag;
  core::ui().show_modal(form);
}

}  // namespace quorvane::forms
