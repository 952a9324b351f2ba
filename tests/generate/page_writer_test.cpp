#include "generate/page_writer.h"

#include <gtest/gtest.h>

#include "generate/line_writer.h"
#include "generate/page_run.h"
#include "generate_fixture.h"

namespace quorvane::generate {
namespace {

using PageWriterTest = testing::GenerateTest;

TEST_F(PageWriterTest, FileWriteLineCreatesAMissingFileAndAppendsToAnExistingOne) {
  const std::string path = tmp_.file("page.html");
  File_WriteLine(path, "<HTML>");
  EXPECT_EQ(platform::read_file(path), "<HTML>\r\n");
  File_WriteLine(path, "  two  ");
  File_WriteLine(path, "");
  EXPECT_EQ(platform::read_file(path), "<HTML>\r\n  two  \r\n\r\n");

  const std::string existing = tmp_.write("old.html", "kept\r\n");
  File_WriteLine(existing, "added");
  EXPECT_EQ(platform::read_file(existing), "kept\r\nadded\r\n");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PageWriterTest, EveryCharacterOutsideAsciiIsWrittenAsAReference) {
  const std::string path = tmp_.file("page.html");
  File_WriteLine(path, "Z\xC3\xBCrich \xE2\x80\x93 \xF0\x9F\x98\x80 <B>");
  EXPECT_EQ(platform::read_file(path), "Z&#252;rich &#8211; &#128512; <B>\r\n");
}

TEST_F(PageWriterTest, ARunKeepsOneFileAndWritesEveryLineInOrder) {
  const std::string path = tmp_.file("page.html");
  std::string expected;
  {
    PageRun run(path);
    for (int i = 0; i < 50000; ++i) {
      const std::string line = "line " + std::to_string(i);
      File_WriteLine(path, line);
      expected += line + "\r\n";
    }
    // Another file written meanwhile goes its own way.
    File_WriteLine(tmp_.file("other.html"), "other");
  }
  EXPECT_EQ(platform::read_file(path), expected);
  EXPECT_EQ(platform::read_file(tmp_.file("other.html")), "other\r\n");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PageWriterTest, AFileThatCannotBeOpenedIsReportedOncePerRunWithPathAndReason) {
  const std::string cases[] = {tmp_.file("no/such/folder/page.html"), tmp_.path(), std::string()};
  for (const std::string& path : cases) {
    ui_.messages.clear();
    {
      PageRun run(path);
      for (int i = 0; i < 1000; ++i) File_WriteLine(path, "a line that is lost");
    }
    const auto reports = ui_.reports_from("File_WriteLine");
    ASSERT_EQ(reports.size(), 1u) << path;
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(reports[0].text.find(path + " ("), std::string::npos) << reports[0].text;
    EXPECT_EQ(reports[0].title, "Quorvane Light");
  }
  EXPECT_FALSE(platform::file_exists(tmp_.file("no/such/folder/page.html")));
}

TEST_F(PageWriterTest, AWriteThatFailsLateIsReportedOnceWhenTheFileIsFinished) {
  {
    PageRun run("/dev/full");
    for (int i = 0; i < 100000; ++i) File_WriteLine("/dev/full", "a line that does not fit");
  }
  const auto reports = ui_.reports_from("File_WriteLine");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("/dev/full"), std::string::npos);
  EXPECT_NE(reports[0].text.find("Disk full"), std::string::npos) << reports[0].text;
}

TEST_F(PageWriterTest, OutsideARunEachFailingCallReportsItsOwnFailure) {
  const std::string path = tmp_.file("missing/page.html");
  File_WriteLine(path, "one");
  File_WriteLine(path, "two");
  EXPECT_EQ(ui_.reports_from("File_WriteLine").size(), 2u);
}

}  // namespace
}  // namespace quorvane::generate
