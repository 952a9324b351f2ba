// The column settings dialog (frmColSettings): edits the column settings record of the column
// selected in the main window's column list: its header cell (text, shown or not, alignment,
// size, bold, italic, underlined) and its data cells (alignment, size, attributes). Loading it
// reads the column's settings, writing the defaults at once for a column that has none; OK
// writes the twelve keys to "COL_" + the field name; Cancel leaves what the load wrote.
#pragma once

#include "core/list_model.h"
#include "forms/controls.h"
#include "forms/dialogs/dialog_controls.h"
#include "forms/dialogs/dialog_form.h"

namespace quorvane::forms {

class MainWindow;

class ColumnSettingsDialog : public DialogForm {
 public:
  static constexpr const char* kFormName = "frmColSettings";
  static constexpr const char* kCaption = "Column settings";

  explicit ColumnSettingsDialog(MainWindow& main);
  std::string_view form_name() const override { return kFormName; }

  // The header cell.
  Label lblTableHeader{"Header text:"};
  TextBox txtColHeader;
  Frame fraShow{"Show header"};
  OptionGroup optShow{{"Yes", "No"}, 0};
  Frame fraAlignment{"Header align"};
  OptionGroup optAlignment{{"Left", "Center", "Right"}};
  Frame fraAttributes{"Header attributes"};
  Label lblSize{"Size"};
  core::ListModel cboSize;
  CheckBox chkBold{"Bold"};
  CheckBox chkItalic{"Italic"};
  CheckBox chkUnderlined{"Underlined"};
  // The data cells.
  Frame fraTextAlign{"Text align"};
  OptionGroup OptColAlignment{{"Left", "Center", "Right"}};
  Frame fraTextAttributes{"Text attributes"};
  Label Label1{"Size"};
  core::ListModel cboColSize;
  CheckBox chkColBold{"Bold"};
  CheckBox chkColItalic{"Italic"};
  CheckBox chkColUnderlined{"Underlined"};
  CommandButton cmdOK{"&OK"};
  CommandButton cmdCancel{"&Cancel"};

  // Size lists, then the selected column's settings (ColSettings_Get writes them back at once).
  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  MainWindow& main_;
};

// The main window's Column settings command, once it has found a column selected.
void show_column_settings_dialog(MainWindow& main);

}  // namespace quorvane::forms
