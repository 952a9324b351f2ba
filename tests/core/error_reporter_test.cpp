#include "core/error_reporter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scripted_ui.h"

namespace quorvane::core {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(ErrorReporter, MessageHasSevenLinesWithBareLineFeeds) {
  const std::string text = error_message_text({53, "D", "S"}, "Init_Database");
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const std::vector<std::string> expected = {
      "Error nr. 53:", "D", "", "Error was caused by S procedure Init_Database.", "",
      "Report errors to:", kReportAddress};
  EXPECT_EQ(lines_of(text), expected);
}

TEST(ErrorReporter, ShowsOneBoxTitledWithTheProgramAndResetsThePointer) {
  testing::ScriptedUi ui;
  ui.set_pointer(Pointer::Busy);
  report_error(make_error(err::FileNotFound, "/x/y.mdb"), "Init_Database");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].title, "Quorvane Light");
  EXPECT_NE(ui.messages[0].text.find("File not found: /x/y.mdb"), std::string::npos);
  EXPECT_EQ(ui.pointer(), Pointer::Normal);
}

TEST(ErrorReporter, NumberZeroShowsNothingButStillResetsThePointer) {
  testing::ScriptedUi ui;
  ui.set_pointer(Pointer::Busy);
  report_error(ErrorRecord{}, "Write_Footer");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.pointer(), Pointer::Normal);
}

TEST(HandlerConvention, AFailureIsReportedUnderTheProceduresNameAndTheCallerGoesOn) {
  testing::ScriptedUi ui;
  int reached = 0;
  const bool finished = guarded("Combo_Fill", [&] {
    ++reached;
    throw Failure(err::InputTableNotFound, "Orders", kSourceDatabase);
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(reached, 1);
  ASSERT_EQ(ui.reports_from("Combo_Fill").size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("Error nr. 3078:"), std::string::npos);
  EXPECT_NE(ui.messages[0].text.find("caused by Database engine procedure"), std::string::npos);
  EXPECT_TRUE(guarded("Combo_Fill", [] {}));
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(HandlerConvention, ForeignExceptionsGetCatalogueNumbers) {
  testing::ScriptedUi ui;
  guarded("List_Fill", [] { throw std::bad_alloc(); });
  guarded("List_Fill", [] { throw std::out_of_range("x"); });
  guarded("List_Fill", [] { throw 42; });
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_EQ(ui.messages[0].text.rfind("Error nr. 7:\nOut of memory\n", 0), 0u);
  EXPECT_EQ(ui.messages[1].text.rfind("Error nr. 9:\nSubscript out of range\n", 0), 0u);
  EXPECT_EQ(ui.messages[2].text.rfind("Error nr. 5:\n", 0), 0u);
}

TEST(ErrorCatalogue, TextsNameWhatFailed) {
  struct Case {
    int number;
    std::string detail;
    std::string text;
  };
  const Case cases[] = {
      {err::TooFewParameters, "2", "Too few parameters. Expected 2."},
      {err::UnrecognizedFormat, "/d/x.mdb", "Unrecognized database format '/d/x.mdb'."},
      {err::InputTableNotFound, "Orders",
       "The database engine cannot find the input table or query 'Orders'. Make sure it exists and "
       "that its name is spelled correctly."},
      {err::PermissionDenied, "", "Permission denied"},
      {err::PathFileAccessError, "/o.html", "Path/File access error: /o.html"},
      {12345, "", "Application-defined or object-defined error"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_text(c.number, c.detail), c.text) << c.number;
}

TEST(ErrorCatalogue, ErrnoMapsToTheUsualNumbers) {
  EXPECT_EQ(error_from_errno(ENOENT, "/a").number, err::FileNotFound);
  EXPECT_EQ(error_from_errno(EACCES, "/a").number, err::PermissionDenied);
  EXPECT_EQ(error_from_errno(ENOSPC, "/a").number, err::DiskFull);
  EXPECT_EQ(error_from_errno(EISDIR, "/a").number, err::PathFileAccessError);
  EXPECT_NE(error_from_errno(EACCES, "/a/b").description.find("/a/b"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::core
