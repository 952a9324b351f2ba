#include "generate/data_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/error.h"

#include "generate_fixture.h"

namespace quorvane::generate {
namespace {

using database::Value;
using database::ValueType;
using testing::MemoryRecordSet;
using testing::null_value;
using testing::text;
using DataRows = testing::GenerateTest;
using Section = std::map<std::string, std::string>;

const std::string kTen(10, ' ');
const std::string kRowStart = "     <TR>";
const std::string kRowEnd = "     </TR>";

void store(const std::string& column, const Section& keys) {
  for (const auto& [key, value] : keys) definition::WorkDef_WriteKey("COL_" + column, key, value);
}

std::unique_ptr<MemoryRecordSet> one_value(const Value& value) {
  return std::make_unique<MemoryRecordSet>(std::vector<std::string>{"City"},
                                           std::vector<MemoryRecordSet::Row>{{value}});
}

struct CellCase {
  Section stored;
  Value value;
  const char* cell;
};

TEST_F(DataRows, DataCellsPutValignFirstAndTheAttributeTagsAroundTheFontTag) {
  const CellCase cases[] = {
      {{}, text("Oslo"), "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>Oslo</FONT></TD>"},
      {{{"Header", "City"}, {"ColAlign", "RIGHT"}, {"ColSize", "DEFAULT"}, {"ColBold", "YES"}},
       text("Oslo"), "<TD VALIGN=TOP ALIGN=RIGHT><B><FONT SIZE=3>Oslo</FONT></B></TD>"},
      {{{"Header", "City"}, {"ColAlign", "center"}, {"ColSize", "5"}, {"ColBold", "YES"},
        {"ColItalic", "YES"}, {"ColUnderl", "YES"}},
       text("Oslo"), "<TD VALIGN=TOP ALIGN=CENTER><B><I><U><FONT SIZE=5>Oslo</FONT></U></I></B></TD>"},
      // Missing keys: no bold (unlike the header), an empty size and alignment.
      {{{"Header", "City"}}, text("Oslo"), "<TD VALIGN=TOP ALIGN=><FONT SIZE=>Oslo</FONT></TD>"},
      {{{"Header", "City"}, {"ColAlign", "LEFT"}, {"ColSize", "2"}, {"ColItalic", "yes"}, {"ColUnderl", "YES"}},
       text("Oslo"), "<TD VALIGN=TOP ALIGN=LEFT><U><FONT SIZE=2>Oslo</FONT></U></TD>"},
      // A Null value: the tags with nothing between them.
      {{}, null_value(), "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3></FONT></TD>"},
      // Values are escaped and written in ASCII.
      {{}, text("Smith & Sons <Ltd> \"A\""),
       "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>Smith &amp; Sons &lt;Ltd&gt; &quot;A&quot;</FONT></TD>"},
      {{}, text("<script>alert('x')</script>"),
       "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>&lt;script&gt;alert('x')&lt;/script&gt;</FONT></TD>"},
      {{}, text("Troms\xC3\xB8 \xE2\x82\xAC \xF0\x9F\x98\x80"),
       "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>Troms&#248; &#8364; &#128512;</FONT></TD>"},
      {{}, Value::from_currency(1234500), "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>123.45</FONT></TD>"},
      {{}, Value::from_bool(true), "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>True</FONT></TD>"},
      {{}, Value::from_text(ValueType::Binary, "\x01<"), "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3></FONT></TD>"},
  };
  int n = 0;
  for (const auto& c : cases) {
    definition::WorkDef_New();
    store("City", c.stored);
    const std::string path = tmp_.file("rows" + std::to_string(n++) + ".html");
    Write_Columns(path, source_of(one_value(c.value)), {"City"}, true);
    EXPECT_EQ(page_lines(path), (std::vector<std::string>{kRowStart, kTen + c.cell, kRowEnd})) << c.cell;
    EXPECT_EQ(record_count_text(), "1");
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DataRows, AValueWithLineBreaksSpreadsItsCellOverSeveralLines) {
  const std::string path = tmp_.file("page.html");
  Write_Columns(path, source_of(one_value(Value::from_text(ValueType::Memo, "first\r\nsecond"))), {"City"}, true);
  EXPECT_EQ(page_lines(path), (std::vector<std::string>{kRowStart, kTen + "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>first",
                                                        "second</FONT></TD>", kRowEnd}));
}

TEST_F(DataRows, RowsInRecordOrderWithCellsInColumnOrderAndEverySectionComplete) {
  auto set = std::make_unique<MemoryRecordSet>(
      std::vector<std::string>{"Name", "City", "Born"},
      std::vector<MemoryRecordSet::Row>{{text("Smith"), text("Oslo"), Value::from_int(ValueType::Long, 1970)},
                                        {text("Berg"), null_value(), Value::from_int(ValueType::Long, 1980)}});
  auto closed = set->closed();
  const std::string path = tmp_.file("page.html");
  Write_Columns(path, source_of(std::move(set)), {"city", "Name"}, true);
  const std::string cell = kTen + "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>";
  EXPECT_EQ(page_lines(path),
            (std::vector<std::string>{kRowStart, cell + "Oslo</FONT></TD>", cell + "Smith</FONT></TD>", kRowEnd,
                                      kRowStart, cell + "</FONT></TD>", cell + "Berg</FONT></TD>", kRowEnd}));
  EXPECT_EQ(record_count_text(), "2");
  EXPECT_TRUE(*closed);
  EXPECT_EQ(stored_section("city"), (std::vector<std::string>{"city", "YES", "LEFT", "3", "YES", "NO", "NO", "LEFT",
                                                             "3", "NO", "NO", "NO"}));
  EXPECT_EQ(ui_.progress_values, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ui_.ranges, (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(DataRows, AColumnThatIsNoFieldStopsTheRowsWithOneReport) {
  auto set = std::make_unique<MemoryRecordSet>(
      std::vector<std::string>{"Name", "City"},
      std::vector<MemoryRecordSet::Row>{{text("Smith"), text("Oslo")}, {text("Berg"), text("Bergen")}});
  const std::string path = tmp_.file("page.html");
  Write_Columns(path, source_of(std::move(set)), {"Name", "Zip", "City"}, true);
  // The row is left without its end line, and no further row is written.
  EXPECT_EQ(page_lines(path),
            (std::vector<std::string>{kRowStart, kTen + "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>Smith</FONT></TD>"}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.reports_from("Write_Columns").size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("Error nr. 3265:"), std::string::npos) << ui_.messages[0].text;
  EXPECT_EQ(record_count_text(), "2");
}

TEST_F(DataRows, AnEmptySourceWritesNoRowsAndLeavesTheCountTextAndTheRangeAlone) {
  record_count_text() = "17";
  auto set = std::make_unique<MemoryRecordSet>(std::vector<std::string>{"Name"}, std::vector<MemoryRecordSet::Row>{});
  auto closed = set->closed();
  const std::string path = tmp_.file("page.html");
  Write_Columns(path, source_of(std::move(set)), {"Name"}, true);
  EXPECT_FALSE(platform::file_exists(path));
  EXPECT_EQ(record_count_text(), "");
  EXPECT_EQ(ui_.progress_values, std::vector<int>{0});
  EXPECT_TRUE(ui_.ranges.empty());
  EXPECT_TRUE(*closed);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DataRows, WithoutARecordSetNoRowIsWrittenAndOnlyAThrownFailureIsReported) {
  // No record set: the opener has reported why, the rows add nothing.
  record_count_text() = "17";
  const std::string path = tmp_.file("page.html");
  Write_Columns(path, [] { return std::unique_ptr<database::RecordSet>(); }, {"Name"}, true);
  EXPECT_FALSE(platform::file_exists(path));
  EXPECT_EQ(record_count_text(), "");
  EXPECT_TRUE(ui_.messages.empty());

  ui_.messages.clear();
  const RecordSource failing = []() -> std::unique_ptr<database::RecordSet> {
    throw core::Failure(core::err::InputTableNotFound, "Gone", core::kSourceDatabase);
  };
  Write_Columns(path, failing, {"Name"}, true);
  ASSERT_EQ(ui_.reports_from("Write_Columns").size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("'Gone'"), std::string::npos);
}

TEST_F(DataRows, WithoutShowProgressTheBarIsNotTouched) {
  Write_Columns(tmp_.file("page.html"), source_of(one_value(text("Oslo"))), {"City"}, false);
  EXPECT_TRUE(ui_.progress_values.empty());
  EXPECT_TRUE(ui_.ranges.empty());
}

TEST_F(DataRows, SourcesBeyondThe16BitRangeGetAllRowsAndAProgressBarThatRunsFull) {
  for (const long long count : {32767LL, 40000LL}) {
    ui_.progress_values.clear();
    ui_.ranges.clear();
    auto set = std::make_unique<MemoryRecordSet>(
        std::vector<std::string>{"N"}, count,
        [](long long i) { return MemoryRecordSet::Row{Value::from_int(ValueType::Long, i + 1)}; });
    const std::string path = tmp_.file("big" + std::to_string(count) + ".html");
    Write_Columns(path, source_of(std::move(set)), {"N"}, true);

    const auto lines = page_lines(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count * 3));
    for (long long i = 0; i < count; i += 997) {
      EXPECT_EQ(lines[static_cast<std::size_t>(i * 3 + 1)],
                kTen + "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>" + std::to_string(i + 1) + "</FONT></TD>");
    }
    EXPECT_EQ(lines.back(), kRowEnd);
    EXPECT_EQ(record_count_text(), std::to_string(count));
    EXPECT_TRUE(ui_.messages.empty());

    // Value 0, the range, then values rising to the maximum.
    ASSERT_EQ(ui_.ranges, (std::vector<std::pair<int, int>>{{0, 32767}}));
    ASSERT_FALSE(ui_.progress_values.empty());
    EXPECT_EQ(ui_.progress_values.front(), 0);
    EXPECT_EQ(ui_.progress_values.back(), 32767);
    EXPECT_TRUE(std::is_sorted(ui_.progress_values.begin(), ui_.progress_values.end()));
    if (count == 32767) {
      EXPECT_EQ(ui_.progress_values.size(), 32768u);  // one value per row
    }
  }
}

}  // namespace
}  // namespace quorvane::generate
