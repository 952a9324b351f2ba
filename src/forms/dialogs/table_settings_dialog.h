// The table settings dialog (frmSettings): edits the table settings record, the caption row above
// the column headers (text, shown or not, alignment, size, bold, italic, underlined). It shows the
// in-memory record when it becomes active; OK stores the controls back into the record and
// writes it to section "TABLE" of the working definition; Cancel leaves both untouched. The Tag
// names what is edited and makes the caption ("Table" gives "Table settings").
#pragma once

#include "core/list_model.h"
#include "forms/controls.h"
#include "forms/dialogs/dialog_controls.h"
#include "forms/dialogs/dialog_form.h"

namespace quorvane::forms {

class MainWindow;

class TableSettingsDialog : public DialogForm {
 public:
  static constexpr const char* kFormName = "frmSettings";
  static constexpr const char* kDesignCaption = "Settings";
  static constexpr const char* kCaptionEnding = " settings";
  static constexpr const char* kTableTag = "Table";

  TableSettingsDialog();
  std::string_view form_name() const override { return kFormName; }

  Label lblTableHeader{"Header text:"};
  TextBox txtTableHeader;
  Frame fraShow{"Show header"};
  OptionGroup optShow{{"Yes", "No"}, 0};
  Frame fraAlignment{"Text alignment"};
  OptionGroup optAlignment{{"Left", "Center", "Right"}};
  Frame fraAttributes{"Text attributes"};
  Label lblSize{"Size"};
  core::ListModel cboSize;  // drop-down list without free text
  CheckBox chkBold{"Bold"};
  CheckBox chkItalic{"Italic"};
  CheckBox chkUnderlined{"Underlined"};
  CommandButton cmdOK{"&OK"};
  CommandButton cmdCancel{"&Cancel"};

  // Load (the view centres the window when it is shown).
  void Form_Load() {}
  // The window became active once shown: caption from the Tag, size list, record to form.
  void Form_Activate();
  // "Yes" enables the header text, the alignment frame and the attributes frame; "No" disables them.
  void optShow_Click(int index);
  void cmdOK_Click();
  void cmdCancel_Click();
};

// The main window's Table settings command: load, Tag "Table", show modally.
void show_table_settings_dialog(MainWindow& main);

}  // namespace quorvane::forms
