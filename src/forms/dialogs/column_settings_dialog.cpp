#include "forms/dialogs/column_settings_dialog.h"

#include "core/form_routines.h"
#include "definition/settings_records.h"
#include "forms/dialogs/settings_transfer.h"
#include "forms/main_window.h"

namespace quorvane::forms {

ColumnSettingsDialog::ColumnSettingsDialog(MainWindow& main) : DialogForm(kCaption), main_(main) {
  cmdOK.on_click = [this] { cmdOK_Click(); };
  cmdCancel.on_click = [this] { cmdCancel_Click(); };
  named().add("txtColHeader", txtColHeader);
  named().add("optShow", optShow);
  named().add("optAlignment", optAlignment);
  named().add("cboSize", cboSize);
  named().add("chkBold", chkBold);
  named().add("chkItalic", chkItalic);
  named().add("chkUnderlined", chkUnderlined);
  named().add("OptColAlignment", OptColAlignment);
  named().add("cboColSize", cboColSize);
  named().add("chkColBold", chkColBold);
  named().add("chkColItalic", chkColItalic);
  named().add("chkColUnderlined", chkColUnderlined);
}

void ColumnSettingsDialog::Form_Load() {
  core::fill_size_list(cboSize);
  core::fill_size_list(cboColSize);
  txtColHeader.set_text(main_.lstColumns.text());
  definition::ColSettings_Get(txtColHeader.text());
  ColSettings_ToForm(definition::col_settings(), controls());
}

void ColumnSettingsDialog::cmdOK_Click() {
  // The section follows the field name, whatever the header text now says.
  const std::string section = definition::column_section(main_.lstColumns.text());
  ColSettings_FromForm(controls(), definition::col_settings());
  definition::ColSettings_Save(section);
  set_accepted();
  Unload();
}

void ColumnSettingsDialog::cmdCancel_Click() { Unload(); }

void show_column_settings_dialog(MainWindow& main) {
  ColumnSettingsDialog form(main);
  form.Form_Load();
  core::ui().show_modal(form);
}

}  // namespace quorvane::forms
