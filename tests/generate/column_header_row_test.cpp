#include "generate/column_header_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "generate_fixture.h"

namespace quorvane::generate {
namespace {

using ColumnHeaderRow = testing::GenerateTest;
using Section = std::map<std::string, std::string>;

void store(const std::string& column, const Section& keys) {
  for (const auto& [key, value] : keys) definition::WorkDef_WriteKey("COL_" + column, key, value);
}

const std::string kTen(10, ' ');

struct HeaderCase {
  Section stored;  // empty: the column has no section
  const char* cell;
};

TEST_F(ColumnHeaderRow, AttributeTagsEncloseTheFontTag) {
  const HeaderCase cases[] = {
      {{}, "<TD ALIGN=LEFT VALIGN=BOTTOM><B><FONT SIZE=3>City</FONT></B></TD>"},
      {{{"Header", "City"}, {"ShowHead", "NO"}, {"HeadAlign", "LEFT"}},
       "<TD ALIGN=LEFT VALIGN=BOTTOM></TD>"},
      {{{"Header", "City"}, {"HeadAlign", "CENTER"}, {"HeadSize", "5"}, {"FontBold", "NO"},
        {"FontItalic", "YES"}, {"FontUnderl", "YES"}},
       "<TD ALIGN=CENTER VALIGN=BOTTOM><I><U><FONT SIZE=5>City</FONT></U></I></TD>"},
      {{{"Header", "Town"}, {"HeadAlign", "right"}, {"HeadSize", "DEFAULT"}, {"FontBold", "YES"},
        {"FontItalic", "YES"}, {"FontUnderl", "YES"}},
       "<TD ALIGN=RIGHT VALIGN=BOTTOM><B><I><U><FONT SIZE=3>Town</FONT></U></I></B></TD>"},
      // A Header without the other keys: bold by the empty FontBold, no italic from the empty
      // FontItalic, a font tag with an empty size.
      {{{"Header", "City"}}, "<TD ALIGN= VALIGN=BOTTOM><B><FONT SIZE=>City</FONT></B></TD>"},
      {{{"Header", "City"}, {"FontBold", "yes"}, {"HeadSize", "2"}, {"HeadAlign", "LEFT"}},
       "<TD ALIGN=LEFT VALIGN=BOTTOM><FONT SIZE=2>City</FONT></TD>"},
      // Header texts go out as typed, characters outside ASCII as references.
      {{{"Header", "<i>Stadt</i> & Ort \xC3\xA9"}, {"HeadAlign", "LEFT"}, {"HeadSize", "3"}},
       "<TD ALIGN=LEFT VALIGN=BOTTOM><B><FONT SIZE=3><i>Stadt</i> & Ort &#233;</FONT></B></TD>"},
      // An empty Header gives the defaults, whatever else the section holds.
      {{{"Header", ""}, {"HeadSize", "7"}, {"FontItalic", "YES"}},
       "<TD ALIGN=LEFT VALIGN=BOTTOM><B><FONT SIZE=3>City</FONT></B></TD>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    definition::WorkDef_New();
    store("City", c.stored);
    const std::string path = tmp_.file("headers" + std::to_string(n++) + ".html");
    Write_ColumnHeaders(path, {"City"});
    EXPECT_EQ(page_lines(path), (std::vector<std::string>{"     <TR>", kTen + c.cell, "     </TR>"}))
        << c.cell;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ColumnHeaderRow, OneCellPerColumnInListOrderAndEverySectionCompleteAfterwards) {
  store("Name", {{"Header", "Full name"}, {"HeadAlign", "CENTER"}, {"HeadSize", "4"}});
  const std::string path = tmp_.file("page.html");
  Write_ColumnHeaders(path, {"Name", "City", "Zip"});
  EXPECT_EQ(page_lines(path), (std::vector<std::string>{
                                  "     <TR>",
                                  kTen + "<TD ALIGN=CENTER VALIGN=BOTTOM><B><FONT SIZE=4>Full name</FONT></B></TD>",
                                  kTen + "<TD ALIGN=LEFT VALIGN=BOTTOM><B><FONT SIZE=3>City</FONT></B></TD>",
                                  kTen + "<TD ALIGN=LEFT VALIGN=BOTTOM><B><FONT SIZE=3>Zip</FONT></B></TD>",
                                  "     </TR>"}));
  EXPECT_EQ(stored_section("City"), (std::vector<std::string>{"City", "YES", "LEFT", "3", "YES", "NO", "NO",
                                                             "LEFT", "3", "NO", "NO", "NO"}));
  EXPECT_EQ(stored_section("Name"), (std::vector<std::string>{"Full name", "", "CENTER", "4", "", "", "", "",
                                                             "", "", "", ""}));
  // Each section holds all twelve keys.
  const std::string file = platform::read_file(definition::working_definition_path());
  for (const char* column : {"Name", "City", "Zip"}) {
    const auto start = file.find(std::string("[COL_") + column + "]\n");
    ASSERT_NE(start, std::string::npos) << column;
    const auto end = file.find('[', start + 1);
    const std::string section = file.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_EQ(std::count(section.begin(), section.end(), '='), 12) << section;
  }
}

}  // namespace
}  // namespace quorvane::generate
