// The table settings and column settings dialogs opened from the main window, worked as a person
// would, with the working definition checked afterwards.
#include <fstream>
#include <sstream>

#include "definition/definition_words.h"
#include "definition/settings_records.h"
#include "dialogs_fixture.h"
#include "forms/dialogs/column_settings_dialog.h"
#include "forms/dialogs/columns_dialog.h"
#include "forms/dialogs/dialog_commands.h"
#include "forms/dialogs/table_settings_dialog.h"

namespace quorvane::forms {
namespace {

namespace words = definition::words;
using Keys = std::vector<std::string>;

const Keys kTableKeys = {"Header", "ShowHead", "HeadAlign", "HeadSize", "FontBold", "FontItalic", "FontUnderl"};
const Keys kColumnKeys = {"Header",     "ShowHead", "HeadAlign", "HeadSize",  "FontBold",  "FontItalic",
                          "FontUnderl", "ColAlign", "ColSize",   "ColBold", "ColItalic", "ColUnderl"};

class SettingsDialogsTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    install_dialog_commands(w);
    open_source(w);
  }

  // Opens the table settings dialog from the main window; the window activates it as the
  // desktop does when it is shown, then `work` acts in it.
  void table_settings(const std::function<void(TableSettingsDialog&)>& work) {
    ui_.form_answers.push_back([work](core::ModalForm& form) {
      auto& dialog = dynamic_cast<TableSettingsDialog&>(form);
      dialog.Form_Activate();
      work(dialog);
      return dialog.accepted();
    });
    w.CmdHeaderSettings.click();
  }

  void column_settings(const std::string& column, const std::function<void(ColumnSettingsDialog&)>& work) {
    core::select_list_item(w.lstColumns, column);
    ui_.form_answers.push_back([work](core::ModalForm& form) {
      auto& dialog = dynamic_cast<ColumnSettingsDialog&>(form);
      work(dialog);
      return dialog.accepted();
    });
    w.cmdColSettings.click();
  }

  Keys stored(const std::string& section, const Keys& keys) const {
    Keys values;
    for (const std::string& k : keys) values.push_back(key(section.c_str(), k));
    return values;
  }
  // The keys of `section` in the file, in their order.
  Keys keys_of(const std::string& section) const {
    Keys found;
    bool inside = false;
    std::istringstream lines(workdef_text());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.front() == '[') inside = line == "[" + section + "]";
      else if (inside && line.find('=') != std::string::npos) found.push_back(line.substr(0, line.find('=')));
    }
    return found;
  }

  MainWindow w;
};

// ---- Table settings ----

TEST_F(SettingsDialogsTest, TableSettingsOpensOnTheRecordWithItsCaptionFromTheTag) {
  std::string caption, header, size;
  int show = -1, alignment = -1;
  Keys sizes;
  table_settings([&](TableSettingsDialog& d) {
    caption = d.caption();
    header = d.txtTableHeader.text();
    show = d.optShow.value_index();
    alignment = d.optAlignment.value_index();
    sizes = d.cboSize.items();
    size = d.cboSize.text();
    d.cmdCancel.click();
  });
  EXPECT_EQ(ui_.shown_forms.back(), "frmSettings");
  EXPECT_EQ(caption, "Table settings");
  EXPECT_EQ(header, "ORDERS");
  EXPECT_EQ(show, 0);
  EXPECT_EQ(alignment, 1);
  EXPECT_EQ(sizes, (Keys{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(size, "6");
  // Choosing the source stored only the caption the program filled in, so that the next run
  // shows what this window shows.
  EXPECT_EQ(keys_of(words::kTable), Keys{"Header"});
  EXPECT_EQ(definition::WorkDef_ReadKey(words::kTable, words::kHeader), "ORDERS");
}

TEST_F(SettingsDialogsTest, TableSettingsOkStoresTheRecordAndSectionTable) {
  table_settings([](TableSettingsDialog& d) {
    d.txtTableHeader.set_text("Orders of <i>May</i>");
    d.optAlignment[2].click();
    d.cboSize.set_list_index(3);
    d.chkItalic.set_value(true);
    d.cmdOK.click();
  });
  const Keys expected = {"Orders of <i>May</i>", "YES", "RIGHT", "4", "NO", "YES", "NO"};
  EXPECT_EQ(stored(words::kTable, kTableKeys), expected);
  EXPECT_EQ(keys_of(words::kTable), kTableKeys);
  const definition::TableSettings& r = definition::table_settings();
  EXPECT_EQ((Keys{r.Header, r.ShowHead, r.HeadAlign, r.HeadSize, r.FontBold, r.FontItalic, r.FontUnderl}), expected);
}

TEST_F(SettingsDialogsTest, TableSettingsShowNoDisablesTheCaptionsControlsAndOkStillStoresThem) {
  std::vector<bool> after_no, after_yes, after_no_again;
  const auto states = [](TableSettingsDialog& d) {
    return std::vector<bool>{d.txtTableHeader.enabled(), d.fraAlignment.enabled(), d.fraAttributes.enabled(),
                             d.fraShow.enabled(), d.cmdOK.enabled(), d.cmdCancel.enabled()};
  };
  table_settings([&](TableSettingsDialog& d) {
    d.txtTableHeader.set_text("Caption");
    d.optAlignment[0].click();
    d.chkBold.set_value(true);
    d.optShow[1].click();
    after_no = states(d);
    d.optShow[0].click();
    after_yes = states(d);
    d.optShow[1].click();
    after_no_again = states(d);
    d.cmdOK.click();
  });
  EXPECT_EQ(after_no, (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_EQ(after_yes, (std::vector<bool>(6, true)));
  EXPECT_EQ(after_no_again, after_no);
  EXPECT_EQ(stored(words::kTable, kTableKeys), (Keys{"Caption", "NO", "LEFT", "6", "YES", "NO", "NO"}));

  // Opened again on a record whose show field is "NO": the three start disabled.
  std::vector<bool> at_open;
  table_settings([&](TableSettingsDialog& d) {
    at_open = states(d);
    d.cmdCancel.click();
  });
  EXPECT_EQ(at_open, after_no);
}

TEST_F(SettingsDialogsTest, TableSettingsCancelLeavesRecordAndSectionAsTheyWere) {
  table_settings([](TableSettingsDialog& d) {
    d.cboSize.set_list_index(0);
    d.cmdOK.click();
  });
  const std::string before = workdef_text();
  table_settings([](TableSettingsDialog& d) {
    d.txtTableHeader.set_text("changed");
    d.optShow[1].click();
    d.cboSize.set_list_index(6);
    d.chkUnderlined.set_value(true);
    d.cmdCancel.click();
  });
  EXPECT_EQ(workdef_text(), before);
  EXPECT_EQ(definition::table_settings().Header, "ORDERS");
  std::string header, size;
  table_settings([&](TableSettingsDialog& d) {
    header = d.txtTableHeader.text();
    size = d.cboSize.text();
    d.cmdCancel.click();
  });
  EXPECT_EQ(header, "ORDERS");
  EXPECT_EQ(size, "1");
}

TEST_F(SettingsDialogsTest, TableSettingsStoredWordsOpenAndStoreAsShown) {
  struct Case {
    const char* name;
    definition::TableSettings record;
    Keys stored_by_ok;
  } cases[] = {
      {"DEFAULT size", {"T", "YES", "CENTER", "DEFAULT", "NO", "NO", "NO"}, {"T", "YES", "CENTER", "6", "NO", "NO", "NO"}},
      {"empty size", {"T", "YES", "CENTER", "", "NO", "NO", "NO"}, {"T", "YES", "CENTER", "6", "NO", "NO", "NO"}},
      {"lower-case no, yes", {"T", "no", "LEFT", "4", "yes", "NO", "NO"}, {"T", "YES", "LEFT", "4", "NO", "NO", "NO"}},
      {"unknown alignment", {"T", "YES", "MIDDLE", "2", "NO", "NO", "NO"}, {"T", "YES", "CENTER", "2", "NO", "NO", "NO"}},
      {"no size selected stores the empty size", {"T", "YES", "CENTER", "12", "NO", "NO", "NO"},
       {"T", "YES", "CENTER", "", "NO", "NO", "NO"}},
  };
  for (const Case& c : cases) {
    definition::table_settings() = c.record;
    table_settings([](TableSettingsDialog& d) { d.cmdOK.click(); });
    EXPECT_EQ(stored(words::kTable, kTableKeys), c.stored_by_ok) << c.name;
  }
}

// ---- Column settings ----

TEST_F(SettingsDialogsTest, ColumnSettingsWithoutASelectedColumnShowsTheMessageAndNoDialog) {
  w.lstColumns.set_list_index(1);
  ui_.form_answers.push_back([](core::ModalForm& form) {
    dynamic_cast<ColumnsDialog&>(form).cmdAddAll.click();
    dynamic_cast<ColumnsDialog&>(form).cmdOK.click();
    return true;
  });
  w.cmdColumns.click();  // OK refilled the list: no column is selected, the button stays enabled
  ASSERT_TRUE(w.cmdColSettings.enabled());
  const std::size_t shown = ui_.shown_forms.size();
  w.cmdColSettings.click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "Select a column to edit settings for!");
  EXPECT_EQ(ui_.messages[0].title, "Quorvane Light");
  EXPECT_EQ(ui_.messages[0].icon, core::MessageIcon::None);
  EXPECT_EQ(ui_.shown_forms.size(), shown);
}

TEST_F(SettingsDialogsTest, AColumnNeverEditedOpensWithTheDefaultsAndCancelLeavesThemWritten) {
  std::string caption, header;
  int show = -1, alignment = -1, cell_alignment = -1;
  std::string size, cell_size;
  std::array<bool, 6> ticks{};
  column_settings("Price", [&](ColumnSettingsDialog& d) {
    caption = d.caption();
    header = d.txtColHeader.text();
    show = d.optShow.value_index();
    alignment = d.optAlignment.value_index();
    cell_alignment = d.OptColAlignment.value_index();
    size = d.cboSize.text();
    cell_size = d.cboColSize.text();
    ticks = {d.chkBold.value(), d.chkItalic.value(), d.chkUnderlined.value(),
             d.chkColBold.value(), d.chkColItalic.value(), d.chkColUnderlined.value()};
    d.cmdCancel.click();
  });
  EXPECT_EQ(ui_.shown_forms.back(), "frmColSettings");
  EXPECT_EQ(caption, "Column settings");
  EXPECT_EQ(header, "Price");
  EXPECT_EQ(show, 0);
  EXPECT_EQ(alignment, 0);
  EXPECT_EQ(cell_alignment, 0);
  EXPECT_EQ(size, "3");
  EXPECT_EQ(cell_size, "3");
  EXPECT_EQ(ticks, (std::array<bool, 6>{true, false, false, false, false, false}));
  EXPECT_EQ(keys_of("COL_Price"), kColumnKeys);
  EXPECT_EQ(stored("COL_Price", kColumnKeys),
            (Keys{"Price", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}));
}

TEST_F(SettingsDialogsTest, ColumnSettingsOkWritesTheTwelveKeysUnderTheFieldName) {
  std::vector<bool> enabled_after_no;
  column_settings("Qty", [&](ColumnSettingsDialog& d) {
    d.txtColHeader.set_text("Quantity");
    d.optShow[1].click();
    for (const Control* c : std::initializer_list<const Control*>{
             &d.txtColHeader, &d.fraAlignment, &d.fraAttributes, &d.fraTextAlign, &d.fraTextAttributes, &d.fraShow}) {
      enabled_after_no.push_back(c->enabled());
    }
    d.optAlignment[1].click();
    d.OptColAlignment[2].click();
    d.cboSize.set_list_index(4);
    d.cboColSize.set_list_index(1);
    d.chkBold.set_value(false);
    d.chkUnderlined.set_value(true);
    d.chkColBold.set_value(true);
    d.chkColItalic.set_value(true);
    d.cmdOK.click();
  });
  EXPECT_EQ(enabled_after_no, std::vector<bool>(6, true));
  EXPECT_EQ(stored("COL_Qty", kColumnKeys),
            (Keys{"Quantity", "NO", "CENTER", "5", "NO", "NO", "YES", "RIGHT", "2", "YES", "YES", "NO"}));
  EXPECT_EQ(keys_of("COL_Quantity"), Keys{});
  EXPECT_EQ(definition::col_settings().Header, "Quantity");

  // Opened again: the stored settings, not the defaults.
  std::string header, size;
  column_settings("Qty", [&](ColumnSettingsDialog& d) {
    header = d.txtColHeader.text();
    size = d.cboColSize.text();
    d.cmdCancel.click();
  });
  EXPECT_EQ(header, "Quantity");
  EXPECT_EQ(size, "2");
}

TEST_F(SettingsDialogsTest, ColumnSettingsStoredWordsOpenAndStoreAsShown) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> section;  // as found in the file
    Keys stored_by_ok;
  } cases[] = {
      {"DEFAULT and empty sizes open as 3",
       {{"Header", "Cust"}, {"HeadSize", "DEFAULT"}, {"ColSize", ""}, {"FontBold", "NO"}},
       {"Cust", "YES", "CENTER", "3", "NO", "NO", "NO", "CENTER", "3", "NO", "NO", "NO"}},
      {"missing header bold opens ticked", {{"Header", "Cust"}, {"HeadAlign", "LEFT"}, {"ColAlign", "RIGHT"}},
       {"Cust", "YES", "LEFT", "3", "YES", "NO", "NO", "RIGHT", "3", "NO", "NO", "NO"}},
      {"lower-case words", {{"Header", "Cust"}, {"ShowHead", "no"}, {"FontBold", "yes"}, {"ColBold", "yes"}},
       {"Cust", "YES", "CENTER", "3", "NO", "NO", "NO", "CENTER", "3", "NO", "NO", "NO"}},
      {"sizes matching no item are kept", {{"Header", "Cust"}, {"HeadSize", "+2"}, {"ColSize", "10"}},
       {"Cust", "YES", "CENTER", "+2", "YES", "NO", "NO", "CENTER", "10", "NO", "NO", "NO"}},
      {"an empty header means no settings", {{"Header", ""}, {"ShowHead", "NO"}, {"HeadSize", "7"}},
       {"Customer", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}},
  };
  for (const Case& c : cases) {
    // The section as the case has it: keys not listed are missing.
    std::string text = workdef_text();
    if (const std::size_t at = text.find("[COL_Customer]"); at != std::string::npos) {
      const std::size_t end = text.find("\n[", at);
      text = text.substr(0, at) + (end == std::string::npos ? "" : text.substr(end + 1));
    }
    text += "[COL_Customer]\n";
    for (const auto& [k, v] : c.section) text += k + "=" + v + "\n";
    std::ofstream(definition::working_definition_path(), std::ios::binary | std::ios::trunc) << text;
    platform::profile_cache_clear();

    column_settings("Customer", [](ColumnSettingsDialog& d) { d.cmdOK.click(); });
    EXPECT_EQ(stored("COL_Customer", kColumnKeys), c.stored_by_ok) << c.name;
  }
}

TEST_F(SettingsDialogsTest, AnEmptyHeaderTextResetsTheColumnAtItsNextRead) {
  column_settings("Product", [](ColumnSettingsDialog& d) {
    d.txtColHeader.set_text("");
    d.optAlignment[2].click();
    d.chkColItalic.set_value(true);
    d.cmdOK.click();
  });
  EXPECT_EQ(stored("COL_Product", kColumnKeys),
            (Keys{"", "YES", "RIGHT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "YES", "NO"}));

  definition::ColSettings_Get("Product");  // the next read, as generation makes it
  EXPECT_EQ(stored("COL_Product", kColumnKeys),
            (Keys{"Product", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT", "3", "NO", "NO", "NO"}));

  // The dialog's own next load does the same.
  column_settings("Product", [](ColumnSettingsDialog& d) {
    d.txtColHeader.set_text("");
    d.cmdOK.click();
  });
  std::string header;
  column_settings("Product", [&](ColumnSettingsDialog& d) {
    header = d.txtColHeader.text();
    d.cmdCancel.click();
  });
  EXPECT_EQ(header, "Product");
  EXPECT_EQ(key("COL_Product", "Header"), "Product");
}

TEST_F(SettingsDialogsTest, ColumnSettingsCancelKeepsWhatTheLoadLeft) {
  column_settings("Shipped", [](ColumnSettingsDialog& d) {
    d.chkColBold.set_value(true);
    d.cmdOK.click();
  });
  const std::string before = workdef_text();
  column_settings("Shipped", [](ColumnSettingsDialog& d) {
    d.txtColHeader.set_text("Sent");
    d.chkColBold.set_value(false);
    d.cmdCancel.click();
  });
  EXPECT_EQ(workdef_text(), before);
  EXPECT_EQ(definition::col_settings().ColBold, "YES");
}

}  // namespace
}  // namespace quorvane::forms
