// The Columns dialog (frmColumns): which fields of the chosen table or query become columns of
// the page, and in which order from left to right. Every field of the source stands on the left,
// the current choice on the right; OK makes the choice the main window's column list and writes
// it to the working definition's "COLUMNS" section ("0".."n-1"), Cancel changes nothing. The
// dialog is loaded afresh at each opening and keeps nothing between openings.
#pragma once

#include "core/list_model.h"
#include "forms/controls.h"
#include "forms/dialogs/dialog_form.h"

namespace quorvane::forms {

class MainWindow;

class ColumnsDialog : public DialogForm {
 public:
  static constexpr const char* kFormName = "frmColumns";
  static constexpr const char* kCaption = "Columns";

  explicit ColumnsDialog(MainWindow& main);
  std::string_view form_name() const override { return kFormName; }

  Label lblDBCols{"Database columns:"};
  core::ListModel lstDBCols{true};  // simple multiple selection: a click toggles an item
  CommandButton cmdAdd{"-->"};
  CommandButton cmdAddAll{"-->>"};
  CommandButton cmdRemove{"<--"};
  CommandButton cmdRemoveAll{"<<--"};
  Label lblSelCols{"Selected columns:"};
  core::ListModel lstSelCols;  // single selection; the first item is the leftmost column
  Label lblMove{"Move"};
  CommandButton cmdUp{"&Left"};
  CommandButton cmdDown{"&Right"};
  CommandButton cmdOK{"&OK"};
  CommandButton cmdCancel{"&Cancel"};

  // Fills the left list with the source's fields and the right one with the main window's
  // current column list, in its order.
  void Form_Load();

  void cmdAdd_Click();
  void cmdAddAll_Click();
  void cmdRemove_Click();
  void cmdRemoveAll_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  MainWindow& main_;
};

// The main window's Columns command: loads the dialog and shows it modally.
void show_columns_dialog(MainWindow& main);

}  // namespace quorvane::forms
