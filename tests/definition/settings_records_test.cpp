#include "definition/settings_records.h"

#include <gtest/gtest.h>

#include "definition/definition_fixture.h"
#include "definition/work_def.h"
#include "platform/files.h"

namespace quorvane::definition {
namespace {

using SettingsRecords = testing::DefinitionTest;

std::vector<std::string> fields_of(const ColSettings& c) {
  return {c.Header, c.ShowHead, c.HeadAlign, c.HeadSize, c.FontBold, c.FontItalic,
          c.FontUnderl, c.ColAlign, c.ColSize, c.ColBold, c.ColItalic, c.ColUnderl};
}

const std::vector<std::string> kKeys = {"Header",   "ShowHead", "HeadAlign", "HeadSize",
                                        "FontBold", "FontItalic", "FontUnderl", "ColAlign",
                                        "ColSize",  "ColBold",  "ColItalic", "ColUnderl"};

TEST_F(SettingsRecords, TableDefaultsUpperCaseTheSourceAndWriteNothing) {
  WorkDef_New();
  TableSettings_Defaults("Orders");
  const TableSettings& t = table_settings();
  EXPECT_EQ((std::vector<std::string>{t.Header, t.ShowHead, t.HeadAlign, t.HeadSize, t.FontBold, t.FontItalic,
                                      t.FontUnderl}),
            (std::vector<std::string>{"ORDERS", "YES", "CENTER", "6", "NO", "NO", "NO"}));
  EXPECT_EQ(platform::read_file(working_definition_path()), "");
}

TEST_F(SettingsRecords, TableSaveWritesSevenKeysInOrderAndGetReadsThemWithoutDefaults) {
  WorkDef_New();
  table_settings() = {"Sales 2024", "NO", "RIGHT", "4", "YES", "NO", "YES"};
  TableSettings_Save();
  EXPECT_EQ(platform::read_file(working_definition_path()),
            "[TABLE]\nHeader=Sales 2024\nShowHead=NO\nHeadAlign=RIGHT\nHeadSize=4\nFontBold=YES\n"
            "FontItalic=NO\nFontUnderl=YES\n");
  table_settings() = {};
  TableSettings_Get();
  EXPECT_EQ(table_settings().Header, "Sales 2024");
  EXPECT_EQ(table_settings().FontUnderl, "YES");

  WorkDef_New();
  TableSettings_Defaults("Orders");
  TableSettings_Get();  // an empty section gives empty fields, not defaults
  EXPECT_EQ(table_settings().Header, "");
  EXPECT_EQ(table_settings().HeadSize, "");
}

TEST_F(SettingsRecords, FirstReadOfAColumnGivesDefaultsAndLeavesACompleteSection) {
  WorkDef_New();
  ColSettings_Get("Price");
  EXPECT_EQ(fields_of(col_settings()), (std::vector<std::string>{"Price", "YES", "LEFT", "3", "YES", "NO", "NO",
                                                                 "LEFT", "3", "NO", "NO", "NO"}));
  for (const auto& key : kKeys) {
    EXPECT_NE(platform::read_file(working_definition_path()).find("\n" + key + "="), std::string::npos) << key;
  }
  EXPECT_EQ(WorkDef_ReadKey("COL_Price", "FontBold"), "YES");
}

TEST_F(SettingsRecords, ASectionWithAHeaderIsReadAsStoredAndCompleted) {
  WorkDef_New();
  WorkDef_WriteKey("COL_Price", "Header", "Unit price");
  WorkDef_WriteKey("COL_Price", "ColAlign", "RIGHT");
  ColSettings_Get("Price");
  EXPECT_EQ(fields_of(col_settings()), (std::vector<std::string>{"Unit price", "", "", "", "", "", "", "RIGHT", "",
                                                                 "", "", ""}));
  for (const auto& key : kKeys) {
    EXPECT_NE(platform::read_file(working_definition_path()).find("\n" + key + "="), std::string::npos) << key;
  }
}

TEST_F(SettingsRecords, AnEmptyHeaderResetsTheWholeColumnAtItsNextRead) {
  WorkDef_New();
  ColSettings_Get("City");
  col_settings().Header = "";
  col_settings().ColAlign = "CENTER";
  col_settings().ColBold = "YES";
  ColSettings_Save("COL_City");
  EXPECT_EQ(WorkDef_ReadKey("COL_City", "ColBold"), "YES");
  ColSettings_Get("City");
  EXPECT_EQ(col_settings().Header, "City");
  EXPECT_EQ(col_settings().ColAlign, "LEFT");
  EXPECT_EQ(WorkDef_ReadKey("COL_City", "ColBold"), "NO");
  EXPECT_EQ(WorkDef_ReadKey("COL_City", "Header"), "City");
}

TEST_F(SettingsRecords, ColumnsAreKeptApartByFieldName) {
  WorkDef_New();
  WorkDef_WriteKey("COL_A", "Header", "Alpha");
  ColSettings_Get("B");
  ColSettings_Get("A");
  EXPECT_EQ(col_settings().Header, "Alpha");
  EXPECT_EQ(column_section("Unit Price"), "COL_Unit Price");
}

}  // namespace
}  // namespace quorvane::definition
