#include "forms/dialogs/settings_transfer.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "core/form_routines.h"

namespace quorvane::forms {
namespace {

using definition::ColSettings;
using definition::TableSettings;

// A form of free-standing controls holding the names the transfers look for; the transfers
// serve any such form.
struct SettingsForm {
  TextBox header;
  OptionGroup show{{"Yes", "No"}, 0};
  OptionGroup alignment{{"Left", "Center", "Right"}};
  core::ListModel size;
  CheckBox bold{"Bold"}, italic{"Italic"}, underlined{"Underlined"};
  OptionGroup cell_alignment{{"Left", "Center", "Right"}};
  core::ListModel cell_size;
  CheckBox cell_bold{"Bold"}, cell_italic{"Italic"}, cell_underlined{"Underlined"};
  NamedControls named;

  explicit SettingsForm(const char* header_name) {
    core::fill_size_list(size);
    core::fill_size_list(cell_size);
    named.add(header_name, header);
    named.add("optShow", show);
    named.add("optAlignment", alignment);
    named.add("cboSize", size);
    named.add("chkBold", bold);
    named.add("chkItalic", italic);
    named.add("chkUnderlined", underlined);
    named.add("OptColAlignment", cell_alignment);
    named.add("cboColSize", cell_size);
    named.add("chkColBold", cell_bold);
    named.add("chkColItalic", cell_italic);
    named.add("chkColUnderlined", cell_underlined);
  }
};

TEST(TableSettingsTransfer, ShowsEachStoredWordAndStoresTheShownWord) {
  struct Case {
    const char* name;
    TableSettings stored;
    // shown
    int show, alignment;
    const char* size;  // "" for no selected item
    bool bold, italic, underlined;
    // stored again by OK without a change
    TableSettings again;
  } cases[] = {
      {"defaults", {"ORDERS", "YES", "CENTER", "6", "NO", "NO", "NO"}, 0, 1, "6", false, false, false,
       {"ORDERS", "YES", "CENTER", "6", "NO", "NO", "NO"}},
      {"all set", {"Sales <b>2024</b>", "NO", "LEFT", "4", "YES", "YES", "YES"}, 1, 0, "4", true, true, true,
       {"Sales <b>2024</b>", "NO", "LEFT", "4", "YES", "YES", "YES"}},
      {"lower-case no and yes", {"t", "no", "RIGHT", "1", "yes", "Yes", "YES "}, 0, 2, "1", false, false, false,
       {"t", "YES", "RIGHT", "1", "NO", "NO", "NO"}},
      {"unknown alignment", {"t", "YES", "JUSTIFY", "7", "NO", "NO", "NO"}, 0, 1, "7", false, false, false,
       {"t", "YES", "CENTER", "7", "NO", "NO", "NO"}},
      {"lower-case alignment", {"t", "YES", "left", "2", "NO", "NO", "NO"}, 0, 1, "2", false, false, false,
       {"t", "YES", "CENTER", "2", "NO", "NO", "NO"}},
      {"DEFAULT size", {"t", "YES", "CENTER", "DEFAULT", "NO", "NO", "NO"}, 0, 1, "6", false, false, false,
       {"t", "YES", "CENTER", "6", "NO", "NO", "NO"}},
      {"empty fields", {"", "", "", "", "", "", ""}, 0, 1, "6", false, false, false,
       {"", "YES", "CENTER", "6", "NO", "NO", "NO"}},
      {"size in no item", {"t", "YES", "CENTER", "9", "NO", "NO", "NO"}, 0, 1, "", false, false, false,
       {"t", "YES", "CENTER", "", "NO", "NO", "NO"}},
      {"size with a blank", {"t", "YES", "CENTER", " 4", "NO", "NO", "NO"}, 0, 1, "", false, false, false,
       {"t", "YES", "CENTER", "", "NO", "NO", "NO"}},
      {"header text kept with its blanks", {"  two  words ", "YES", "CENTER", "3", "NO", "NO", "NO"}, 0, 1, "3",
       false, false, false, {"  two  words ", "YES", "CENTER", "3", "NO", "NO", "NO"}},
  };
  for (const Case& c : cases) {
    SettingsForm form("txtTableHeader");
    form.size.set_list_index(2);  // whatever was selected before is not kept
    TableSettings_ToForm(c.stored, form.named);
    EXPECT_EQ(form.header.text(), c.stored.Header) << c.name;
    EXPECT_EQ(form.show.value_index(), c.show) << c.name;
    EXPECT_EQ(form.alignment.value_index(), c.alignment) << c.name;
    EXPECT_EQ(form.size.text(), c.size) << c.name;
    EXPECT_EQ(form.bold.value(), c.bold) << c.name;
    EXPECT_EQ(form.italic.value(), c.italic) << c.name;
    EXPECT_EQ(form.underlined.value(), c.underlined) << c.name;

    TableSettings record;
    TableSettings_FromForm(form.named, record);
    EXPECT_EQ(record.Header, c.again.Header) << c.name;
    EXPECT_EQ(record.ShowHead, c.again.ShowHead) << c.name;
    EXPECT_EQ(record.HeadAlign, c.again.HeadAlign) << c.name;
    EXPECT_EQ(record.HeadSize, c.again.HeadSize) << c.name;
    EXPECT_EQ(record.FontBold, c.again.FontBold) << c.name;
    EXPECT_EQ(record.FontItalic, c.again.FontItalic) << c.name;
    EXPECT_EQ(record.FontUnderl, c.again.FontUnderl) << c.name;
  }
}

TEST(ColumnSettingsTransfer, ShowsEachStoredWordAndStoresTheShownWord) {
  struct Case {
    const char* name;
    ColSettings stored;
    int show, alignment, cell_alignment;
    const char *size, *cell_size;
    std::array<bool, 6> ticks;  // header bold, italic, underlined, cell bold, italic, underlined
    ColSettings again;
  } cases[] = {
      {"defaults", {"Price", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}, 0, 0, 0, "3", "3",
       {true, false, false, false, false, false},
       {"Price", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}},
      {"all set", {"Unit price", "NO", "RIGHT", "5", "NO", "YES", "YES", "CENTER", "2", "YES", "YES", "YES"}, 1, 2, 1,
       "5", "2", {false, true, true, true, true, true},
       {"Unit price", "NO", "RIGHT", "5", "NO", "YES", "YES", "CENTER", "2", "YES", "YES", "YES"}},
      {"empty header bold is bold, other empty flags are not",
       {"Price", "", "", "", "", "", "", "", "", "", "", ""}, 0, 1, 1, "3", "3",
       {true, false, false, false, false, false},
       {"Price", "YES", "CENTER", "3", "YES", "NO", "NO", "CENTER", "3", "NO", "NO", "NO"}},
      {"lower-case words", {"Price", "no", "right", "4", "yes", "yes", "yes", "left", "4", "yes", "yes", "yes"}, 0, 1,
       1, "4", "4", {false, false, false, false, false, false},
       {"Price", "YES", "CENTER", "4", "NO", "NO", "NO", "CENTER", "4", "NO", "NO", "NO"}},
      {"DEFAULT sizes", {"Price", "YES", "LEFT", "DEFAULT", "YES", "NO", "NO", "LEFT", "DEFAULT", "NO", "NO", "NO"},
       0, 0, 0, "3", "3", {true, false, false, false, false, false},
       {"Price", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}},
      {"sizes in no item are kept as stored",
       {"Price", "YES", "LEFT", "+1", "YES", "NO", "NO", "LEFT", "12", "NO", "NO", "NO"}, 0, 0, 0, "", "",
       {true, false, false, false, false, false},
       {"Price", "YES", "LEFT", "+1", "YES", "NO", "NO", "LEFT", "12", "NO", "NO", "NO"}},
  };
  for (const Case& c : cases) {
    SettingsForm form("txtColHeader");
    ColSettings_ToForm(c.stored, form.named);
    EXPECT_EQ(form.header.text(), c.stored.Header) << c.name;
    EXPECT_EQ(form.show.value_index(), c.show) << c.name;
    EXPECT_EQ(form.alignment.value_index(), c.alignment) << c.name;
    EXPECT_EQ(form.cell_alignment.value_index(), c.cell_alignment) << c.name;
    EXPECT_EQ(form.size.text(), c.size) << c.name;
    EXPECT_EQ(form.cell_size.text(), c.cell_size) << c.name;
    const std::array<bool, 6> ticks = {form.bold.value(),      form.italic.value(),      form.underlined.value(),
                                       form.cell_bold.value(), form.cell_italic.value(), form.cell_underlined.value()};
    EXPECT_EQ(ticks, c.ticks) << c.name;

    ColSettings record = c.stored;  // OK writes over the record the load left
    ColSettings_FromForm(form.named, record);
    const auto fields = [](const ColSettings& s) {
      return std::array<std::string, 12>{s.Header,   s.ShowHead, s.HeadAlign, s.HeadSize,  s.FontBold,  s.FontItalic,
                                         s.FontUnderl, s.ColAlign, s.ColSize,  s.ColBold, s.ColItalic, s.ColUnderl};
    };
    EXPECT_EQ(fields(record), fields(c.again)) << c.name;
  }
}

TEST(SettingsTransfer, ChangesMadeInTheFormReachTheRecord) {
  SettingsForm form("txtColHeader");
  ColSettings_ToForm({"Price", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}, form.named);
  form.header.set_text("");
  form.show[1].click();
  form.alignment[2].click();
  form.cell_alignment[1].click();
  form.size.set_list_index(6);
  form.cell_size.set_list_index(0);
  form.bold.set_value(false);
  form.cell_underlined.set_value(true);
  ColSettings record;
  ColSettings_FromForm(form.named, record);
  EXPECT_EQ(record.Header, "");
  EXPECT_EQ(record.ShowHead, "NO");
  EXPECT_EQ(record.HeadAlign, "RIGHT");
  EXPECT_EQ(record.ColAlign, "CENTER");
  EXPECT_EQ(record.HeadSize, "7");
  EXPECT_EQ(record.ColSize, "1");
  EXPECT_EQ(record.FontBold, "NO");
  EXPECT_EQ(record.ColUnderl, "YES");
}

TEST(SettingsTransfer, AFormWithoutANamedControlIsAFailure) {
  SettingsForm form("txtTableHeader");
  ColSettings record;
  try {
    ColSettings_FromForm(form.named, record);  // there is no "txtColHeader"
    FAIL() << "no failure";
  } catch (const core::Failure& failure) {
    EXPECT_EQ(failure.record().number, core::err::ItemNotFound);
  }
  NamedControls wrong_kind;
  CheckBox box{"x"};
  wrong_kind.add("txtTableHeader", box);
  EXPECT_THROW(TableSettings_ToForm({}, wrong_kind), core::Failure);
}

}  // namespace
}  // namespace quorvane::forms
