// The batch road on the model level: Startup_Batch with a scripted Ui, with and without a screen.
#include "forms/batch_run.h"

#include <algorithm>

#include "forms/generation_run.h"
#include "forms/startup.h"
#include "run_fixture.h"

namespace quorvane::forms {
namespace {

using testing::RunTest;

const std::vector<std::string> kBatchTexts{"Initializing...",
                                           "Creating file...",
                                           "Creating table header...",
                                           "Retrieving database records...",
                                           "Creating table footer...",
                                           "Quorvane created!",
                                           "Closing..."};

class BatchRunTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    db = products_db();
    page = tmp_.path() + "/out/products.html";
    std::filesystem::create_directories(tmp_.path() + "/out");
    std::filesystem::create_directories(tmp_.path() + "/defs");
  }

  std::string definition(const std::string& sort_by, const std::string& max, const std::string& browser,
                         const std::string& database = {}) {
    return "[DATABASE]\nPath=" + (database.empty() ? db : database) +
           "\n[SOURCE]\nType=Table\nName=Products\nSortBy=" + sort_by +
           "\nOrder=Desc\n[COLUMNS]\n0=Name\n1=Price\nMax=" + max +
           "\n[LAYOUT]\nGrid=yes\n[OUTPUT]\nPath=" + page + "\nSplit=No\nSplitCount=\nShowOutput=YES\nBrowser=" +
           browser + "\n";
  }
  std::string write_definition(const std::string& text) {
    const std::string path = tmp_.write("defs/batch run.qvd", text);
    platform::profile_cache_clear();
    return path;
  }

  std::string db;
  std::string page;
};

TEST_F(BatchRunTest, WithoutAScreenThePageIsWrittenAndNothingIsOpened) {
  ui_.screen = false;
  // A browser that cannot be started: an attempt to start it would be reported.
  const std::string text = definition("Name", "1", tmp_.path() + "/no such browser");
  const std::string saved = write_definition(text);

  EXPECT_EQ(Startup_Batch(saved), 0);

  EXPECT_EQ(ui_.status_texts, kBatchTexts);
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(ui_.status_opened, 1);
  EXPECT_EQ(ui_.status_closed, 1);
  EXPECT_EQ(ui_.pointer(), core::Pointer::Normal);
  EXPECT_TRUE(ui_.shown_forms.empty());  // no splash, no main window
  EXPECT_TRUE(platform::file_exists(page));
  // The run's working definition is gone; the definition file is exactly as it was.
  EXPECT_TRUE(working_files().empty());
  EXPECT_EQ(platform::read_file(saved), text);
  EXPECT_EQ(app::command_line_definition_path(), saved);
}

TEST_F(BatchRunTest, OnAScreenTheBrowserOrTheViewerShowsThePage) {
  recording_program("notepad");
  const std::string browser = recording_program("browser");
  struct Case {
    std::string browser;
    std::vector<std::string> texts;
    std::size_t messages;
    const char* started;
  };
  std::vector<std::string> with_launch = kBatchTexts;
  with_launch.insert(with_launch.end() - 2, "Launching browser...");
  const Case cases[] = {{browser, with_launch, 0, "browser"}, {"", kBatchTexts, 1, "notepad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.started);
    ui_.status_texts.clear();
    ui_.messages.clear();
    const std::string saved = write_definition(definition("Name", "1", c.browser));

    EXPECT_EQ(Startup_Batch(saved), 0);  // the text-viewer notice is no error

    EXPECT_EQ(ui_.status_texts, c.texts);
    ASSERT_EQ(ui_.messages.size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(ui_.messages[0].text, kNotepadMessage);
    }
    EXPECT_EQ(recorded(c.started), std::vector<std::string>{page});
    EXPECT_TRUE(working_files().empty());
  }
}

TEST_F(BatchRunTest, FailuresEndWithStatusOneAndLeaveTheFilesAlone) {
  struct Case {
    const char* name;
    std::string text;        // the definition, "" for no file at all
    const char* message;     // a text the one message (or first report) holds
    const char* procedure;   // the reporting procedure, "" for a plain message
    bool page_written;
  };
  const Case cases[] = {
      {"no sort column", definition("", "1", ""), "You have to choose a field to sort by!", "", false},
      {"a sort column that is not listed", definition("Category", "1", ""), "You have to choose a field to sort by!",
       "", false},
      {"empty Max", definition("Name", "", ""), "Type mismatch", "Def_Restore", false},
      {"Max not a number", definition("Name", "x", ""), "Type mismatch", "Def_Restore", false},
      // The one report, and the run stops: no page made from no database.
      {"missing database", definition("Name", "1", "", tmp_.path() + "/data/gone.mdb"), "gone.mdb",
       "Init_Database", false},
      {"missing definition file", "", "File not found", "Def_Restore", false},
  };
  ui_.screen = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    ui_.status_texts.clear();
    std::filesystem::remove(page);
    const std::string saved = c.text.empty() ? tmp_.path() + "/defs/missing.qvd" : write_definition(c.text);
    // An old page of the same name: a run that stops before its stages leaves it alone.
    if (!c.page_written) platform::append_line(page, "the old page");

    EXPECT_EQ(Startup_Batch(saved), 1);

    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_NE(ui_.messages[0].text.find(c.message), std::string::npos) << ui_.messages[0].text;
    if (*c.procedure) {
      EXPECT_FALSE(ui_.reports_from(c.procedure).empty());
    }
    // A database that cannot be opened is reported by Init_Database; the page's rows do not
    // report the same cause again.
    EXPECT_TRUE(ui_.reports_from("Get_Recordset").empty());
    EXPECT_TRUE(ui_.reports_from("Write_Columns").empty());
    if (c.page_written) {
      EXPECT_EQ(platform::read_file(page).rfind("<HTML>", 0), 0u);
    } else {
      EXPECT_EQ(platform::read_file(page), "the old page\n");
    }
    if (c.text.empty()) {
      EXPECT_FALSE(platform::file_exists(saved));
    } else {
      EXPECT_EQ(platform::read_file(saved), c.text);
    }
    EXPECT_TRUE(working_files().empty());
    EXPECT_EQ(ui_.pointer(), core::Pointer::Normal);
    EXPECT_EQ(ui_.status_closed, ui_.status_opened);
  }
}

// A source that cannot be opened (a query asking for a parameter) is reported once, by
// Get_Recordset; the page still gets its header row and footer, and the data rows do not report
// the same cause a second time.
TEST_F(BatchRunTest, ASourceThatCannotBeOpenedIsReportedOnceAndThePageIsStillWhole) {
  ui_.screen = false;
  std::string text = definition("Name", "1", tmp_.path() + "/no such browser");
  const std::string table_source = "Type=Table\nName=Products";
  text.replace(text.find(table_source), table_source.size(), "Type=Query\nName=ProductsFromPrice");
  const std::string saved = write_definition(text);

  EXPECT_EQ(Startup_Batch(saved), 1);

  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.reports_from("Get_Recordset").size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("Too few parameters. Expected 1."), std::string::npos) << ui_.messages[0].text;
  EXPECT_EQ(ui_.status_texts, kBatchTexts);

  const auto lines = page_lines(page);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "     <TR>"), 1);  // the header row only
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("<TD VALIGN=TOP") != std::string::npos; }),
            0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "</TABLE>"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Number of records in table: "), lines.end());
  EXPECT_EQ(lines.back(), "</HTML>");
}

TEST_F(BatchRunTest, ADefinitionFileNamedLikeAWorkingDefinitionSurvivesAFailedRun) {
  ui_.screen = false;
  const std::string text = definition("Name", "", "");
  const std::string saved = tmp_.write("tmp/qvlAbC123.tmp", text);
  platform::profile_cache_clear();
  EXPECT_EQ(Startup_Batch(saved), 1);
  EXPECT_EQ(platform::read_file(saved), text);
  EXPECT_EQ(working_files(), std::vector<std::string>{saved});
}

TEST_F(BatchRunTest, TheNoSortColumnRunStillShowsItsClosingTexts) {
  ui_.screen = false;
  EXPECT_EQ(Startup_Batch(write_definition(definition("", "1", ""))), 1);
  EXPECT_EQ(ui_.status_texts, (std::vector<std::string>{"Quorvane created!", "Closing..."}));
}

TEST_F(BatchRunTest, AnInteractiveStatusWindowRunsNothing) {
  app::command_line_definition_path() = write_definition(definition("Name", "1", ""));
  EXPECT_FALSE(frmStatusBar_Activate(window, kInteractiveStatusTag));
  EXPECT_TRUE(ui_.status_texts.empty());
  EXPECT_EQ(workdef(), "");
  EXPECT_EQ(ui_.status_closed, 0);
}

}  // namespace
}  // namespace quorvane::forms
