#include "forms/qt/dialogs/frm_col_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/dialogs/column_settings_dialog.h"
#include "forms/qt/form_layout.h"
#include "forms/qt/twips.h"

namespace quorvane::forms::qt {

frmColSettings::frmColSettings(ColumnSettingsDialog& model, QWidget* parent)
    : DialogWindow(model, model.cmdCancel, 5370, 4935, DialogBinder::Failures::Report, parent) {
  DialogBinder& b = binder_;
  lblTableHeader = b.label(model.lblTableHeader, this, "lblTableHeader");
  place(lblTableHeader, 120, 120, 1575, 255);
  txtColHeader = b.text_box(model.txtColHeader, this, "txtColHeader");
  place(txtColHeader, 120, 360, 3735, 375);

  // The header cell.
  fraShow = b.frame(model.fraShow, this, "fraShow");
  place(fraShow, 120, 840, 1335, 735);
  for (int i = 0; i < 2; ++i) {
    optShow[i] = b.option(model.optShow, i, fraShow, "optShow");
    place(optShow[i], 120, 240 + 240 * i, 975, 195);
  }
  fraAlignment = b.frame(model.fraAlignment, this, "fraAlignment");
  place(fraAlignment, 120, 1680, 1335, 1095);
  for (int i = 0; i < 3; ++i) {
    optAlignment[i] = b.option(model.optAlignment, i, fraAlignment, "optAlignment");
    place(optAlignment[i], 120, 240 + 240 * i, 975, 195);
  }
  fraAttributes = b.frame(model.fraAttributes, this, "fraAttributes");
  place(fraAttributes, 1560, 840, 2295, 1935);
  lblSize = b.label(model.lblSize, fraAttributes, "lblSize");
  place(lblSize, 120, 360, 1095, 255);
  cboSize = b.combo(model.cboSize, fraAttributes, "cboSize", "cboSize_Click");
  place(cboSize, 120, 600, 855, 315);
  chkBold = b.check_box(model.chkBold, fraAttributes, "chkBold");
  place(chkBold, 120, 1140, 1335, 195);
  chkItalic = b.check_box(model.chkItalic, fraAttributes, "chkItalic");
  place(chkItalic, 120, 1380, 975, 195);
  chkUnderlined = b.check_box(model.chkUnderlined, fraAttributes, "chkUnderlined");
  place(chkUnderlined, 120, 1620, 1095, 195);

  // The data cells.
  fraTextAlign = b.frame(model.fraTextAlign, this, "fraTextAlign");
  place(fraTextAlign, 120, 2880, 1335, 1095);
  for (int i = 0; i < 3; ++i) {
    OptColAlignment[i] = b.option(model.OptColAlignment, i, fraTextAlign, "OptColAlignment");
    place(OptColAlignment[i], 120, 240 + 240 * i, 975, 195);
  }
  fraTextAttributes = b.frame(model.fraTextAttributes, this, "fraTextAttributes");
  place(fraTextAttributes, 1560, 2880, 2295, 1935);
  Label1 = b.label(model.Label1, fraTextAttributes, "Label1");
  place(Label1, 120, 360, 1095, 255);
  cboColSize = b.combo(model.cboColSize, fraTextAttributes, "cboColSize", "cboColSize_Click");
  place(cboColSize, 120, 600, 855, 315);
  chkColBold = b.check_box(model.chkColBold, fraTextAttributes, "chkColBold");
  place(chkColBold, 120, 1140, 1335, 195);
  chkColItalic = b.check_box(model.chkColItalic, fraTextAttributes, "chkColItalic");
  place(chkColItalic, 120, 1380, 975, 195);
  chkColUnderlined = b.check_box(model.chkColUnderlined, fraTextAttributes, "chkColUnderlined");
  place(chkColUnderlined, 120, 1620, 1095, 195);

  cmdOK = b.button(model.cmdOK, this, "cmdOK");
  cmdOK->setDefault(true);
  place(cmdOK, 3960, 120, 1335, 375);
  cmdCancel = b.button(model.cmdCancel, this, "cmdCancel");
  place(cmdCancel, 3960, 600, 1335, 375);
  settle(this);
  // The header cell's frames, then the data cells', then the buttons.
  set_tab_order({txtColHeader, optShow[0], optAlignment[0], cboSize, chkBold, chkItalic, chkUnderlined,
                 OptColAlignment[0], cboColSize, chkColBold, chkColItalic, chkColUnderlined, cmdOK, cmdCancel});
}

}  // namespace quorvane::forms::qt
