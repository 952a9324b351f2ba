#include "generate/page_stages.h"

#include <gtest/gtest.h>

#include <regex>

#include "example_page.h"
#include "generate_fixture.h"

namespace quorvane::generate {
namespace {

using testing::MemoryRecordSet;
using testing::text;
using PageStages = testing::GenerateTest;

RecordSource customers(std::vector<MemoryRecordSet::Row> rows) {
  return [rows] {
    return std::make_unique<MemoryRecordSet>(std::vector<std::string>{"Name", "City"}, rows);
  };
}

TEST_F(PageStages, TheExamplePageLineForLine) {
  const std::string path = tmp_.write("Customers.html", "an old page that is replaced\r\n");
  PageRequest request = customers_request(path);
  write_page(request, customers({{text("Smith"), text("Oslo")}}));

  expect_example_page(page_lines(path), kExamplePage);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(ui_.status_texts, (std::vector<std::string>{"Creating file...", "Creating table header...",
                                                        "Retrieving database records...",
                                                        "Creating table footer..."}));
  EXPECT_EQ(request.caption_alignment, "CENTER");
  EXPECT_EQ(definition::table_settings().HeadSize, "6");
  EXPECT_EQ(ui_.ranges, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(ui_.progress_values, (std::vector<int>{0, 1}));
}

TEST_F(PageStages, WithoutCaptionGridOrRecords) {
  const std::string path = tmp_.file("empty.html");
  PageRequest request = customers_request(path);
  request.show_caption = false;
  request.border_value = "0";
  write_page(request, customers({}));

  std::vector<std::string> expected = kExamplePage;
  expected[8] = "<TABLE BORDER=0>";
  expected.erase(expected.begin() + 14, expected.begin() + 18);  // no data row
  expected[17] = "Number of records in table: ";
  expected.erase(expected.begin() + 9);  // no caption
  const auto lines = page_lines(path);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Table created: ", 0) == 0) continue;
    EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
  }
  EXPECT_EQ(request.caption_alignment, "");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PageStages, AMissingColumnStopsTheRowsAndTheFooterStillFollows) {
  const std::string path = tmp_.file("page.html");
  PageRequest request = customers_request(path);
  request.columns = {"Name", "Phone"};
  write_page(request, customers({{text("Smith"), text("Oslo")}, {text("Berg"), text("Bergen")}}));

  const auto lines = page_lines(path);
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[14], kFive + "<TR>");
  EXPECT_EQ(lines[15], kTen + "<TD VALIGN=TOP ALIGN=LEFT><FONT SIZE=3>Smith</FONT></TD>");
  EXPECT_EQ(lines[16], "</TABLE>");
  EXPECT_EQ(lines[19], "Number of records in table: 2");
  EXPECT_EQ(lines.back(), "</HTML>");
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.reports_from("Write_Columns").size(), 1u);
}

TEST_F(PageStages, AnUnwritablePageIsReportedOnceAndTheRunGoesThroughItsStages) {
  const std::string path = tmp_.file("no folder/Customers.html");
  PageRequest request = customers_request(path);
  std::vector<MemoryRecordSet::Row> rows(10000, MemoryRecordSet::Row{text("Smith"), text("Oslo")});
  write_page(request, customers(rows));

  ASSERT_EQ(ui_.messages.size(), 1u);
  const auto reports = ui_.reports_from("File_WriteLine");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(path), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find("No such file or directory"), std::string::npos) << reports[0].text;
  EXPECT_EQ(ui_.status_texts.back(), "Creating table footer...");
  EXPECT_EQ(ui_.progress_values.back(), 10000);
  EXPECT_EQ(record_count_text(), "10000");
}

}  // namespace
}  // namespace quorvane::generate
