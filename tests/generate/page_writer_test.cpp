#include "generate/page_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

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

// The folder's entries, by name.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PageWriterTest, AReplacingRunLeavesTheOldFileWholeUntilItFinishes) {
  std::filesystem::create_directories(tmp_.file("out"));
  const std::string path = tmp_.write("out/page.html", "old page\r\n");
  {
    PageRun run(path, PageWriter::Mode::Replace);
    for (int i = 0; i < 100000; ++i) File_WriteLine(path, "new line " + std::to_string(i));
    EXPECT_EQ(platform::read_file(path), "old page\r\n");  // hundreds of kilobytes written aside
    EXPECT_EQ(names_in(tmp_.file("out")), std::vector<std::string>{"page.html"});
  }
  const std::string page = platform::read_file(path);
  EXPECT_EQ(page.rfind("new line 0\r\n", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 16), "new line 99999\r\n");
  EXPECT_EQ(names_in(tmp_.file("out")), std::vector<std::string>{"page.html"});

  // Left by an exception, the run drops its page; the old one stays.
  try {
    PageRun run(path, PageWriter::Mode::Replace);
    File_WriteLine(path, "never seen");
    throw std::runtime_error("the run fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(platform::read_file(path), page);
  EXPECT_EQ(names_in(tmp_.file("out")), std::vector<std::string>{"page.html"});
  EXPECT_TRUE(ui_.messages.empty());

  // A device is written to, not replaced.
  {
    PageRun run("/dev/null", PageWriter::Mode::Replace);
    File_WriteLine("/dev/null", "into the device");
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PageWriterTest, OutsideARunEachFailingCallReportsItsOwnFailure) {
  const std::string path = tmp_.file("missing/page.html");
  File_WriteLine(path, "one");
  File_WriteLine(path, "two");
  EXPECT_EQ(ui_.reports_from("File_WriteLine").size(), 2u);
}

}  // namespace
}  // namespace quorvane::generate
