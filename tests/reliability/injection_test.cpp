// What outside texts cannot do. A table name, field name or value holding markup, quotes and "&"
// adds no markup to the page: only the person's own caption and header texts go in as typed. A
// browser path or output path holding blanks, quotes, ";" or "$(...)" starts exactly that program
// with exactly that file as its one argument, and nothing else runs.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <set>

#include "forms/batch_run.h"
#include "forms/generation_run.h"
#include "forms/run_fixture.h"
#include "forms/startup.h"
#include "platform/text_viewer.h"

namespace quorvane::forms {
namespace {

using testing::RunTest;

const std::string kTable = "<script>alert('t')</script> & \"T\"";
const std::string kField = "<b onmouseover=\"x()\">F&amp;</b>";

// Every tag of a page: the text between "<" and the next ">".
std::vector<std::string> tags_of(const std::string& page) {
  std::vector<std::string> tags;
  for (std::size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1)) {
    const std::size_t end = page.find('>', at);
    tags.push_back(page.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
  }
  return tags;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The element name of a tag ("TD" for "TD ALIGN=LEFT", "/TD" for an end tag, "!--" for a comment).
std::string element(const std::string& tag) {
  if (tag.rfind("!--", 0) == 0) return "!--";
  const std::size_t end = tag.find_first_of(" \t\r\n");
  return upper(tag.substr(0, end));
}

// The elements a page is made of; the person's own texts in these tests add only I and B.
const std::set<std::string> kPageElements{"HTML", "/HTML", "TITLE", "/TITLE", "BODY", "/BODY", "!--", "TABLE",
                                          "/TABLE", "TR", "/TR", "TH", "/TH", "TD", "/TD", "FONT", "/FONT",
                                          "B", "/B", "I", "/I", "U", "/U", "P", "EM", "/EM", "BR", "A", "/A"};

class InjectionTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    db = fixture_copy("reliability");
    std::filesystem::create_directories(tmp_.path() + "/out");
    page = tmp_.path() + "/out/page.html";
    app::browser_path() = recording_program("browser");
  }

  void expect_only_page_markup(const std::string& text) {
    for (const auto& tag : tags_of(text)) {
      EXPECT_EQ(kPageElements.count(element(tag)), 1u) << "<" << tag << "> in\n" << text;
      EXPECT_EQ(upper(tag).find("ONMOUSEOVER"), std::string::npos) << tag;
      EXPECT_EQ(upper(tag).find("SCRIPT"), std::string::npos) << tag;
    }
    // Comments are the page's own three; a value cannot open one.
    std::size_t comments = 0;
    for (std::size_t at = text.find("<!--"); at != std::string::npos; at = text.find("<!--", at + 1)) ++comments;
    EXPECT_EQ(comments, 3u);
  }

  std::string db;
  std::string page;
};

TEST_F(InjectionTest, NamesAndValuesFromTheDatabaseAddNoMarkupInEitherRun) {
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch run" : "interactive run");
    definition::working_definition_path().clear();
    open_database(db);
    choose(kTable, {"Id", kField, "Plain"}, "Id", true, true);
    ASSERT_EQ(window.cboTable.text(), kTable);
    if (batch) {
      app::output_file_path() = page;
      ASSERT_TRUE(Generate_Table(window));
    } else {
      ui_.dialog_answers.push_back(page);
      window.cmdGenerate.click();
    }
    ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    const std::string text = platform::read_file(page);
    expect_only_page_markup(text);
    // The caption is the table name (the batch run takes it from the table settings record, in
    // capitals), shown as written.
    EXPECT_NE(upper(text).find("<FONT SIZE=6>&LT;SCRIPT&GT;ALERT('T')&LT;/SCRIPT&GT; &AMP; &QUOT;T&QUOT;</FONT></TH>"),
              std::string::npos)
        << text;
    // Each name and value shows as written.
    for (const char* shown : {
             // the column header: the field name
             "&lt;b onmouseover=&quot;x()&quot;&gt;F&amp;amp;&lt;/b&gt;",
             // the values
             "&lt;script&gt;alert(&quot;v&quot;)&lt;/script&gt;",
             "a &amp; b &lt; c &gt; d &quot;q&quot; 'a'",
             "&lt;/TD&gt;&lt;/TR&gt;&lt;/TABLE&gt;&lt;iframe src=x&gt;",
             "&amp;lt;already&amp;gt; &amp;amp;",
             "&lt;!-- comment",
         }) {
      EXPECT_NE(text.find(shown), std::string::npos) << shown << " not in\n" << text;
    }
  }
}

TEST_F(InjectionTest, ThePersonsOwnCaptionAndHeaderTextsGoInAsTyped) {
  open_database(db);
  choose(kTable, {"Id", kField}, "Id", true, true);
  definition::table_settings() = {"<I>My</I> table", "YES", "LEFT", "4", "NO", "NO", "NO"};
  definition::TableSettings_Save();
  definition::col_settings() = {"<B>Number</B>", "YES", "LEFT", "3", "NO", "NO", "NO",
                                "LEFT",          "3",   "NO",   "NO", "NO"};
  definition::ColSettings_Save("COL_Id");
  ui_.dialog_answers.push_back(page);
  window.cmdGenerate.click();
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
  const std::string text = platform::read_file(page);
  EXPECT_NE(text.find("<I>My</I> table"), std::string::npos) << text;
  EXPECT_NE(text.find("<B>Number</B>"), std::string::npos) << text;
  // The other column's header is still its field name, shown as written.
  EXPECT_NE(text.find("&lt;b onmouseover=&quot;x()&quot;&gt;F&amp;amp;&lt;/b&gt;"), std::string::npos) << text;
  expect_only_page_markup(text);
  // The defaults a person sees in the settings dialogs are those texts, ready to be kept or edited.
  EXPECT_EQ(key("COL_" + kField, "Header"), "&lt;b onmouseover=&quot;x()&quot;&gt;F&amp;amp;&lt;/b&gt;");
}

// A program at a path full of shell characters that records the program name and arguments it
// was started with.
class RecordingProgram {
 public:
  RecordingProgram(const std::string& folder, const std::string& name, const std::string& record)
      : path_(folder + "/" + name), record_(record) {
    std::filesystem::create_directories(folder);
    std::ofstream(path_) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << record_ << ".part'\nmv '" << record_
                         << ".part' '" << record_ << "'\n";
    ::chmod(path_.c_str(), 0755);
  }
  const std::string& path() const { return path_; }
  // The recorded lines; waits for the program to have run (it was started detached).
  std::vector<std::string> lines() const {
    for (int i = 0; i < 1000 && !std::filesystem::exists(record_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> out;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  void forget() const { std::filesystem::remove(record_); }

 private:
  std::string path_;
  std::string record_;
};

const char* const kShellText = "a b 'c' \"d\"; touch qv-injected-1 $(touch qv-injected-2) `touch qv-injected-3` & |";

class LaunchInjectionTest : public InjectionTest {
 protected:
  void SetUp() override {
    InjectionTest::SetUp();
    previous_directory = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.path());  // where an interpreted "touch" would leave its files
    folder = tmp_.path() + "/" + kShellText;
    page = folder + "/page " + kShellText + ".html";
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_directory);
    InjectionTest::TearDown();
  }
  void expect_nothing_else_ran() {
    for (const std::string& where : {tmp_.path(), folder, std::filesystem::current_path().string()}) {
      for (const char* canary : {"qv-injected-1", "qv-injected-2", "qv-injected-3"}) {
        EXPECT_FALSE(std::filesystem::exists(where + "/" + canary)) << where << "/" << canary;
      }
    }
  }
  std::string folder;
  std::filesystem::path previous_directory;
};

TEST_F(LaunchInjectionTest, TheBrowserIsStartedAsNamedWithThePageAsItsOneArgument) {
  const RecordingProgram browser(folder, std::string("browser ") + kShellText, tmp_.path() + "/browser.args");
  app::browser_path() = browser.path();
  open_database(db);
  choose("Many", {"Id", "Name"}, "Id", true, true);

  // Interactive run.
  ui_.dialog_answers.push_back(page);
  window.cmdGenerate.click();
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
  EXPECT_EQ(browser.lines(), (std::vector<std::string>{browser.path(), page}));
  EXPECT_EQ(platform::read_file(page).rfind("<HTML>", 0), 0u);

  // Batch run from a saved definition naming both paths.
  browser.forget();
  const std::string saved = tmp_.path() + "/saved " + kShellText + ".qvd";
  ui_.dialog_answers.push_back(saved);
  window.mnuSaveDef.click();
  ASSERT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
  std::filesystem::remove(page);
  app::reset_program_values();
  EXPECT_EQ(Startup_Batch(saved), 0);
  EXPECT_EQ(browser.lines(), (std::vector<std::string>{browser.path(), page}));
  EXPECT_TRUE(platform::file_exists(page));
  expect_nothing_else_ran();
}

TEST_F(LaunchInjectionTest, TheTextViewerGetsThePageAsItsOneArgument) {
  const RecordingProgram viewer(tmp_.path() + "/bin", "notepad", tmp_.path() + "/notepad.args");
  app::browser_path().clear();
  open_database(db);
  choose("Many", {"Id"}, "Id", true, true);
  ui_.dialog_answers.push_back(page);
  window.cmdGenerate.click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, kNotepadMessage);
  EXPECT_EQ(viewer.lines(), (std::vector<std::string>{viewer.path(), page}));
  expect_nothing_else_ran();
}

TEST_F(LaunchInjectionTest, ABrowserPathThatIsACommandLineIsOneProgramNameAndFailsToStart) {
  // Text that a shell would run: here it is just the name of a program that does not exist.
  app::browser_path() = std::string("/bin/sh -c 'touch qv-injected-1'; touch qv-injected-2");
  open_database(db);
  choose("Many", {"Id"}, "Id", true, true);
  ui_.dialog_answers.push_back(page);
  window.cmdGenerate.click();
  const auto reports = ui_.reports_from("cmdGenerate_Click");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find(app::browser_path()), std::string::npos) << reports[0].text;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  expect_nothing_else_ran();
}

}  // namespace
}  // namespace quorvane::forms
