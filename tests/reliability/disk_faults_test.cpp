// Faults on disk met by the whole program (the main window model with a real database and real
// files): an output folder that cannot be written, a disk that fills up while the page is
// written (the page of the last run stays), the working definition deleted from outside, a
// configuration directory that cannot be written, a definition file that is read-only or vanishes
// between choosing and reading, and a definition saved onto a folder that cannot be written. Each
// is reported clearly (or, for the settings file, lost as the settings file's writes are), the
// program goes on, and no page, definition or settings file is left half-written.
//
// Where a case needs file permissions and the tests run as root (CI does), it runs in a child
// process that has become the user "nobody", so that the permissions are really checked. A full
// disk in the middle of a file is made with the file size limit (RLIMIT_FSIZE), which fails a
// write past the limit just as a full disk does; /dev/full fails every write.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/application_settings.h"
#include "forms/definition_io.h"
#include "forms/generation_run.h"
#include "forms/run_fixture.h"
#include "support/as_a_user.h"

namespace quorvane::forms {
namespace {

using testing::RunTest;

// Writes past `bytes` fail (EFBIG) while it lives, as on a disk with that much room left.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_ = SIG_DFL;
};

class DiskFaultsTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    db = products_db();
    std::filesystem::create_directories(tmp_.path() + "/out");
    std::filesystem::create_directories(tmp_.path() + "/defs");
    page = tmp_.path() + "/out/products.html";
    browser = recording_program("browser");
    app::browser_path() = browser;
  }

  // A database open, Products chosen with three columns and a caption of its own.
  void set_up_table() {
    open_database(db);
    choose("Products", {"Name", "Price", "Id"}, "Name", true, true);
    definition::table_settings() = {"Our products", "YES", "LEFT", "4", "YES", "NO", "NO"};
    definition::TableSettings_Save();
  }

  // The interactive run into `path`.
  void generate(const std::string& path) {
    ui_.dialog_answers.push_back(path);
    window.cmdGenerate.click();
  }
  void save_as(const std::string& path) {
    ui_.dialog_answers.push_back(path);
    window.mnuSaveDef.click();
  }

  // The program goes on: a run into a good place writes a whole page and starts the browser. The
  // run gets a browser of its own: those that earlier runs started are detached and may still be
  // writing their record.
  void expect_a_good_run_afterwards() {
    ui_.messages.clear();
    const std::string name = "good run browser " + std::to_string(++good_runs_);
    app::browser_path() = recording_program(name);
    generate(page);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
    const auto lines = page_lines(page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "</HTML>");
    EXPECT_EQ(recorded(name), std::vector<std::string>{page});
  }

  // The working definition holds the whole selection (nothing lost, nothing half-written).
  void expect_working_definition_whole() {
    EXPECT_EQ(key("SOURCE", "Name"), "Products");
    EXPECT_EQ(key("SOURCE", "SortBy"), "Name");
    EXPECT_EQ(key("COLUMNS", "1"), "Price");
    EXPECT_EQ(key("TABLE", "Header"), "Our products");
  }

  // Runs `body` as a user whom file permissions bind (support/as_a_user.h). Returns the texts of
  // the message boxes it showed, or {"(child failed)"} when it did not get to the end.
  std::vector<std::string> as_a_user(const std::function<void()>& body) {
    const auto shown = testing::as_a_user(tmp_.path(), [&] {
      ui_.messages.clear();
      body();
      std::string out;
      for (const auto& m : ui_.messages) out += m.text + '\x1e';
      return out;
    });
    if (!shown) return {"(child failed)"};
    platform::profile_cache_clear();
    return lines(*shown, "\x1e");
  }

  static bool mentions(const std::vector<std::string>& texts, const std::string& what) {
    for (const auto& t : texts)
      if (t.find(what) != std::string::npos) return true;
    return false;
  }

  std::string db;
  std::string page;
  std::string browser;
  int good_runs_ = 0;
};

// ---- the output folder cannot be written; the disk fills up while the page is written ----

TEST_F(DiskFaultsTest, APageThatCannotBeWrittenIsReportedOnceAndTheProgramGoesOn) {
  set_up_table();
  const std::string plain_file = tmp_.write("plain file", "not a folder\n");
  struct Case {
    const char* name;
    std::string path;
    const char* reason;  // in the report
  };
  const Case cases[] = {
      {"a folder under a regular file", plain_file + "/products.html", "Not a directory"},
      {"a folder that does not exist", tmp_.path() + "/gone/products.html", "No such file or directory"},
      {"/proc takes no new file", "/proc/quorvane-products.html", "/proc/quorvane-products.html"},
      {"the disk is full (/dev/full)", "/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    ui_.status_texts.clear();
    generate(c.path);
    // One report, naming the file and the system's reason; the run went on to its end.
    const auto reports = ui_.reports_from("File_WriteLine");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find(c.reason), std::string::npos) << reports[0].text;
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.status_texts.back(), "Quorvane created!");
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // a device named as the page is never deleted
    EXPECT_EQ(ui_.status_closed, ui_.status_opened);
    EXPECT_EQ(ui_.pointer(), core::Pointer::Normal);
    expect_working_definition_whole();
  }
  expect_a_good_run_afterwards();
}

TEST_F(DiskFaultsTest, AFolderWithoutWritePermissionIsReportedAndTheProgramGoesOn) {
  set_up_table();
  const std::string locked = tmp_.path() + "/locked";
  std::filesystem::create_directories(locked);
  std::vector<std::string> messages;
  bool page_there = true;
  messages = as_a_user([&] {
    ::chmod(locked.c_str(), 0555);
    generate(locked + "/products.html");
    page_there = platform::file_exists(locked + "/products.html");
    // And the program goes on.
    generate(page);
  });
  ASSERT_EQ(messages.size(), 1u) << messages.front();
  EXPECT_NE(messages[0].find("File_WriteLine"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Permission denied"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(locked + "/products.html"), std::string::npos) << messages[0];
  EXPECT_FALSE(platform::file_exists(locked + "/products.html"));
  EXPECT_EQ(page_lines(page).back(), "</HTML>");
}

// A folder that takes no new file, holding a page that the user may write (set up so for a job
// that publishes into someone else's folder): the page is written where it is, as the only way.
TEST_F(DiskFaultsTest, APageThatMayBeWrittenInAFolderWithoutWritePermissionIsRewrittenWhereItIs) {
  set_up_table();
  const std::string locked = tmp_.path() + "/locked";
  std::filesystem::create_directories(locked);
  const std::string existing = tmp_.write("locked/products.html", "the old page\r\n");
  ::chmod(existing.c_str(), 0666);
  const auto messages = as_a_user([&] {
    ::chmod(locked.c_str(), 0555);
    generate(existing);
  });
  EXPECT_TRUE(messages.empty()) << messages.front();
  const auto lines = page_lines(existing);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "<HTML>");
  EXPECT_EQ(lines.back(), "</HTML>");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(locked)) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST_F(DiskFaultsTest, TheDiskFillingUpInTheMiddleOfThePageIsReportedAndTheDefinitionStaysWhole) {
  open_database(fixture_copy("reliability"));
  choose("Many", {"Id", "Name", "Amount", "Added"}, "Id", true, true);
  const std::string before = platform::read_file(workdef());
  const std::string old_page = "<HTML>\r\nthe page of the last run\r\n</HTML>\r\n";
  platform::replace_file_contents(page, old_page);
  {
    const FileSizeLimit room(16 * 1024);  // the page of 400 rows is far larger
    ui_.dialog_answers.push_back(page);
    window.cmdGenerate.click();
  }
  const auto reports = ui_.reports_from("File_WriteLine");
  ASSERT_EQ(reports.size(), 1u) << ui_.messages.front().text;
  EXPECT_NE(reports[0].text.find(page), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find("File too large"), std::string::npos) << reports[0].text;
  // The page of the last run stays as it was, and the new page cut short is gone; the working
  // definition was rewritten by the run's capture and is whole.
  EXPECT_EQ(platform::read_file(page), old_page);
  std::vector<std::string> in_folder;
  for (const auto& e : std::filesystem::directory_iterator(tmp_.path() + "/out")) in_folder.push_back(e.path());
  EXPECT_EQ(in_folder, std::vector<std::string>{page});
  EXPECT_EQ(key("SOURCE", "Name"), "Many");
  EXPECT_EQ(key("OUTPUT", "Path"), page);
  EXPECT_NE(platform::read_file(workdef()), before);
  EXPECT_EQ(platform::read_file(workdef()).back(), '\n');
}

// ---- the working definition deleted from outside ----

TEST_F(DiskFaultsTest, AWorkingDefinitionDeletedFromOutsideIsWrittenAgainWithEverySetting) {
  set_up_table();
  const std::string working = workdef();
  const std::string before = platform::read_file(working);

  std::filesystem::remove(working);
  window.optGridNo.click();  // the next change of a setting

  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.reports_from("WorkDef_WriteKey").size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find(working), std::string::npos) << ui_.messages[0].text;
  EXPECT_NE(ui_.messages[0].text.find("deleted by another program"), std::string::npos) << ui_.messages[0].text;
  ASSERT_TRUE(platform::file_exists(working));
  EXPECT_EQ(workdef(), working);
  expect_working_definition_whole();
  EXPECT_EQ(key("LAYOUT", "Grid"), "No");

  // Deleted again just before a save: the saved definition is whole all the same.
  ui_.messages.clear();
  generate(page);
  ui_.messages.clear();
  std::filesystem::remove(working);
  const std::string saved = tmp_.path() + "/defs/products.qvd";
  save_as(saved);
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(key_of(saved, "TABLE", "Header"), "Our products");
  EXPECT_EQ(key_of(saved, "COLUMNS", "1"), "Price");
  EXPECT_EQ(key_of(saved, "OUTPUT", "Path"), page);
  EXPECT_EQ(key_of(saved, "LAYOUT", "Grid"), "No");
  (void)before;
  expect_a_good_run_afterwards();
}

TEST_F(DiskFaultsTest, AWorkingDefinitionWhoseFolderIsGoneIsReportedOnceAndTheProgramGoesOn) {
  set_up_table();
  std::filesystem::remove_all(tmp_.path() + "/tmp");
  window.optGridNo.click();
  window.optGridYes.click();
  (void)key("SOURCE", "Name");
  // One report naming the file; later key operations do not repeat it.
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find(workdef()), std::string::npos) << ui_.messages[0].text;
  std::filesystem::create_directories(tmp_.path() + "/tmp");
  ui_.messages.clear();
  // A new database gives a new working definition; the program works on.
  open_database(db);
  choose("Products", {"Name", "Price", "Id"}, "Name", true, true);
  expect_a_good_run_afterwards();
}

// ---- the configuration directory cannot be written ----

TEST_F(DiskFaultsTest, SettingsThatCannotBeStoredAreLostAndTheFileStaysWhole) {
  const std::string plain_file = tmp_.write("config-file", "not a folder\n");
  keep("XDG_CONFIG_HOME", plain_file + "/config");
  app::browser_path() = "/usr/bin/a-browser";
  app::launch_flag() = "NO";
  app::BrowserPath_Save();
  app::DefOutDir_Save(tmp_.path());
  window.Form_Unload();
  // Lost, as refused writes to the settings file are, without a message; nothing made.
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(plain_file + "/config"));
  EXPECT_EQ(platform::read_file(plain_file), "not a folder\n");
  app::BrowserPath_Get();
  EXPECT_EQ(app::browser_path(), "");
  EXPECT_EQ(app::launch_flag(), "YES");
}

TEST_F(DiskFaultsTest, AConfigurationFolderWithoutWritePermission) {
  const std::string config = tmp_.path() + "/config";
  std::filesystem::create_directories(config);
  const std::string file = config + "/Quorvane.INI";
  const std::string original = "[Browser]\nPath=/usr/bin/old-browser\nLaunch=YES\n[Settings]\nDefOutDir=/pages\n";
  struct Case {
    const char* name;
    mode_t file_mode;
    rlim_t room;             // file size limit; RLIM_INFINITY for none
    std::string after;       // the file afterwards
  };
  const std::string both_stored =
      "[Browser]\nPath=/usr/bin/a-new-browser-with-a-longer-name\nLaunch=NO\n[Settings]\nDefOutDir=/pages\n";
  const Case cases[] = {
      // The folder takes no new file, so the file is rewritten where it is.
      {"the file itself writable", 0644, RLIM_INFINITY, both_stored},
      {"the file read-only too", 0444, RLIM_INFINITY, original},
      // Rewritten where it is, on a disk too full for the longer path: that write is lost and the
      // file stays whole; the launch flag's write, which makes the file shorter, is made.
      {"no room for the longer file", 0644, static_cast<rlim_t>(original.size() + 8),
       "[Browser]\nPath=/usr/bin/old-browser\nLaunch=NO\n[Settings]\nDefOutDir=/pages\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod(config.c_str(), 0755);
    ::chmod(file.c_str(), 0644);
    platform::replace_file_contents(file, original);
    ::chmod(file.c_str(), c.file_mode);
    const auto messages = as_a_user([&] {
      ::chmod(config.c_str(), 0555);
      app::browser_path() = "/usr/bin/a-new-browser-with-a-longer-name";
      app::launch_flag() = "NO";
      if (c.room == RLIM_INFINITY) {
        app::BrowserPath_Save();
      } else {
        const FileSizeLimit room(c.room);
        app::BrowserPath_Save();
      }
    });
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(platform::read_file(file), c.after);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(config)) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

// ---- a definition file that is read-only, unreadable, or vanishes ----

TEST_F(DiskFaultsTest, AReadOnlyDefinitionOpensAndIsNeverOverwritten) {
  set_up_table();
  generate(page);
  const std::string saved = tmp_.path() + "/defs/products.qvd";
  save_as(saved);
  const std::string content = platform::read_file(saved);
  ::chmod(saved.c_str(), 0444);
  ui_.messages.clear();

  // Opening it works: it is only read.
  ui_.dialog_answers.push_back(saved);
  window.mnuOpenDef.click();
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(window.cboTable.text(), "Products");
  EXPECT_NE(workdef(), saved);

  // Saving onto it is refused, with the reason; it keeps its content; the program goes on.
  window.optGridNo.click();
  save_as(saved);
  const auto reports = ui_.reports_from("Def_Save");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].text.find("Permission denied"), std::string::npos) << reports[0].text;
  EXPECT_NE(reports[0].text.find(saved), std::string::npos) << reports[0].text;
  EXPECT_EQ(platform::read_file(saved), content);
  EXPECT_EQ(key("LAYOUT", "Grid"), "No");
  expect_a_good_run_afterwards();
}

TEST_F(DiskFaultsTest, ADefinitionThatVanishesOrCannotBeReadIsReportedAndNothingChanges) {
  set_up_table();
  const std::string saved = tmp_.path() + "/defs/products.qvd";
  generate(page);
  save_as(saved);
  ui_.messages.clear();
  const std::string working = workdef();
  const std::string working_content = platform::read_file(working);
  const auto files = working_files();

  // Deleted after the dialog gave its name and before the file was read.
  class VanishingUi : public testing::ScriptedUi {
   public:
    std::string doomed;
    std::optional<std::string> file_dialog(const core::FileDialogRequest& request) override {
      auto chosen = ScriptedUi::file_dialog(request);
      if (chosen && *chosen == doomed) std::filesystem::remove(doomed);
      return chosen;
    }
  } vanishing;
  vanishing.doomed = saved;
  vanishing.dialog_answers.push_back(saved);
  window.mnuOpenDef.click();
  ASSERT_EQ(vanishing.messages.size(), 1u);
  EXPECT_EQ(vanishing.reports_from("Def_Restore").size(), 1u);
  EXPECT_NE(vanishing.messages[0].text.find(saved), std::string::npos) << vanishing.messages[0].text;
  EXPECT_NE(vanishing.messages[0].text.find("No such file or directory"), std::string::npos);
  EXPECT_EQ(workdef(), working);
  EXPECT_EQ(platform::read_file(working), working_content);
  EXPECT_EQ(working_files(), files);
  EXPECT_EQ(window.cboTable.text(), "Products");
}

TEST_F(DiskFaultsTest, ADefinitionWithoutReadPermissionIsReported) {
  set_up_table();
  const std::string saved = tmp_.path() + "/defs/products.qvd";
  generate(page);
  save_as(saved);
  ::chmod(saved.c_str(), 0200);
  std::string working_after;
  const std::string working = workdef();
  const auto messages = as_a_user([&] {
    ui_.dialog_answers.push_back(saved);
    window.mnuOpenDef.click();
    working_after = workdef();
    if (working_after != working) std::_Exit(4);
  });
  ASSERT_EQ(messages.size(), 1u) << messages.front();
  EXPECT_NE(messages[0].find("Permission denied"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Def_Restore"), std::string::npos) << messages[0];
}

TEST_F(DiskFaultsTest, ADeviceIsNeverReadAsADefinitionNorReplacedByOne) {
  set_up_table();
  generate(page);
  ui_.messages.clear();
  const std::string working = workdef();
  // /dev/zero would never end: it is no file to read a definition from.
  ui_.dialog_answers.push_back("/dev/zero");
  window.mnuOpenDef.click();
  ASSERT_EQ(ui_.reports_from("Def_Restore").size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("/dev/zero (not a regular file)"), std::string::npos) << ui_.messages[0].text;
  EXPECT_EQ(workdef(), working);
  // Nor is a device replaced by a saved definition (as root, renaming over /dev/null would).
  ui_.messages.clear();
  save_as("/dev/null");
  ASSERT_EQ(ui_.reports_from("Def_Save").size(), 1u);
  EXPECT_NE(ui_.messages[0].text.find("/dev/null (not a regular file)"), std::string::npos) << ui_.messages[0].text;
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  // A page written to a device is written to it, the device itself left alone.
  ui_.messages.clear();
  generate("/dev/null");
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().text;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  expect_a_good_run_afterwards();
}

// ---- Def_Save onto a folder that cannot be written ----

TEST_F(DiskFaultsTest, SavingIntoAFolderThatCannotBeWrittenIsReportedAndLeavesNoHalfFile) {
  set_up_table();
  generate(page);
  ui_.messages.clear();
  const std::string plain_file = tmp_.write("plain file", "not a folder\n");
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder under a regular file", plain_file + "/products.qvd", "Not a directory"},
      {"/proc takes no new file", "/proc/products.qvd", "/proc/products.qvd"},
      {"a folder that is a file", plain_file, "Permission denied"},
  };
  ::chmod(plain_file.c_str(), 0444);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    save_as(c.path);
    const auto reports = ui_.reports_from("Def_Save");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find(c.reason), std::string::npos) << reports[0].text;
    EXPECT_EQ(platform::read_file(plain_file), "not a folder\n");
    expect_working_definition_whole();
  }
}

TEST_F(DiskFaultsTest, SavingIntoAFolderWithoutWritePermission) {
  set_up_table();
  generate(page);
  const std::string locked = tmp_.path() + "/locked";
  std::filesystem::create_directories(locked);
  const std::string existing = tmp_.write("locked/existing.qvd", "[OLD]\nkept=yes\n");
  const std::string working = workdef();
  struct Case {
    const char* name;
    std::string target;
    rlim_t room;
    const char* reason;  // "" when the save succeeds
  };
  const Case cases[] = {
      {"a new file", locked + "/new.qvd", RLIM_INFINITY, "Permission denied"},
      // The folder takes no new file; the file itself is writable and rewritten where it is.
      {"an existing writable file", existing, RLIM_INFINITY, ""},
      // Rewritten where it is with no room for the new content: the old content stays whole.
      {"an existing file on a full disk", existing, 64, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::chmod(locked.c_str(), 0755);
    platform::replace_file_contents(existing, "[OLD]\nkept=yes\n");
    const auto messages = as_a_user([&] {
      ::chmod(locked.c_str(), 0555);
      if (c.room == RLIM_INFINITY) {
        save_as(c.target);
      } else {
        const FileSizeLimit room(c.room);
        save_as(c.target);
      }
    });
    if (*c.reason) {
      ASSERT_EQ(messages.size(), 1u) << messages.front();
      EXPECT_NE(messages[0].find("Def_Save"), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find(c.target), std::string::npos) << messages[0];
      if (c.target == existing) EXPECT_EQ(platform::read_file(existing), "[OLD]\nkept=yes\n");
      else EXPECT_FALSE(platform::file_exists(c.target));
    } else {
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_EQ(platform::read_file(c.target), platform::read_file(working));
    }
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(locked)) ++entries;
    EXPECT_EQ(entries, 1u);
  }
  EXPECT_EQ(workdef(), working);
  expect_working_definition_whole();
}

}  // namespace
}  // namespace quorvane::forms
