#include "generate/caption_row.h"

#include <gtest/gtest.h>

#include "generate_fixture.h"

namespace quorvane::generate {
namespace {

using CaptionRow = testing::GenerateTest;

struct CaptionCase {
  definition::TableSettings record;
  std::string caption;
  std::string alignment;
  std::string columns;
  const char* line;
  const char* alignment_after;
  const char* size_after;
};

TEST_F(CaptionRow, FontTagEnclosesTheAttributesEachAfterOneBlank) {
  const CaptionCase cases[] = {
      {{"X", "YES", "CENTER", "4", "YES", "YES", "YES"}, "Customers", "RIGHT", "3",
       "<TH COLSPAN=3 ALIGN=RIGHT VALIGN=BOTTOM><FONT SIZE=4> <B> <I> <U>Customers</U></I></B></FONT></TH>",
       "RIGHT", "4"},
      // The settings a newly chosen source gets, with the empty alignment of an unwritten TABLE.
      {{"CUSTOMERS", "YES", "CENTER", "6", "NO", "NO", "NO"}, "Customers", "", "2",
       "<TH COLSPAN=2 ALIGN=CENTER VALIGN=BOTTOM><FONT SIZE=6>Customers</FONT></TH>", "CENTER", "6"},
      {{"", "", "", "DEFAULT", "NO", "YES", "NO"}, "Sales", "left", "5",
       "<TH COLSPAN=5 ALIGN=LEFT VALIGN=BOTTOM><FONT SIZE=6> <I>Sales</I></FONT></TH>", "left", "DEFAULT"},
      {{"", "", "", "", "NO", "NO", "YES"}, "Sales", "", "1",
       "<TH COLSPAN=1 ALIGN=CENTER VALIGN=BOTTOM><FONT SIZE=6> <U>Sales</U></FONT></TH>", "CENTER", "6"},
      {{"", "", "", "   ", "YES", "NO", "NO"}, "Sales", "Center", "1",
       "<TH COLSPAN=1 ALIGN=CENTER VALIGN=BOTTOM><FONT SIZE=6> <B>Sales</B></FONT></TH>", "Center", "6"},
      // Only the exact "YES" switches an attribute on.
      {{"", "", "", "2", "yes", "", "NO"}, "Sales", "RIGHT", "2",
       "<TH COLSPAN=2 ALIGN=RIGHT VALIGN=BOTTOM><FONT SIZE=2>Sales</FONT></TH>", "RIGHT", "2"},
      // The caption goes out as typed: markup and letter case kept.
      {{"", "", "", "3", "NO", "NO", "NO"}, "Sales <i>2024</i> & more", "CENTER", "4",
       "<TH COLSPAN=4 ALIGN=CENTER VALIGN=BOTTOM><FONT SIZE=3>Sales <i>2024</i> & more</FONT></TH>",
       "CENTER", "3"},
      // Characters outside ASCII are references, in the caption as everywhere.
      {{"", "", "", "3", "NO", "NO", "NO"}, "K\xC3\xB8" "benhavn", "CENTER", "1",
       "<TH COLSPAN=1 ALIGN=CENTER VALIGN=BOTTOM><FONT SIZE=3>K&#248;benhavn</FONT></TH>", "CENTER", "3"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = tmp_.file("caption" + std::to_string(n++) + ".html");
    definition::table_settings() = c.record;
    std::string alignment = c.alignment;
    Write_Header(path, c.caption, alignment, c.columns);
    EXPECT_EQ(page_lines(path), std::vector<std::string>{c.line});
    EXPECT_EQ(alignment, c.alignment_after);
    EXPECT_EQ(definition::table_settings().HeadSize, c.size_after);
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(CaptionRow, TheFilledInSizeReachesTheDefinitionOnlyWhenTheRecordIsSaved) {
  definition::table_settings() = {"", "", "", " ", "", "", ""};
  std::string alignment;
  Write_Header(tmp_.file("page.html"), "Orders", alignment, "2");
  EXPECT_EQ(definition::WorkDef_ReadKey("TABLE", "HeadSize"), "");
  definition::TableSettings_Save();
  EXPECT_EQ(definition::WorkDef_ReadKey("TABLE", "HeadSize"), "6");
}

}  // namespace
}  // namespace quorvane::generate
