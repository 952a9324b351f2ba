// The default output directory command and dialog and the browser path dialog, opened from the
// main window's Settings menu, with the application settings file checked afterwards.
#include <sys/stat.h>

#include "app/application_settings.h"
#include "app/program_values.h"
#include "dialogs_fixture.h"
#include "forms/dialogs/browser_path_dialog.h"
#include "forms/dialogs/dialog_commands.h"
#include "forms/dialogs/output_directory_dialog.h"

namespace quorvane::forms {
namespace {

class PathDialogsTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    install_dialog_commands(w);
    std::filesystem::create_directories(tmp_.file("out/pages"));
    std::filesystem::create_directories(tmp_.file("progs"));
    program("progs/firefox", 0755);
    program("progs/BROWSE", 0755);
    program("progs/readme.txt", 0644);
  }
  void program(const char* name, mode_t mode) {
    tmp_.write(name, "#!/bin/sh\n");
    ::chmod(tmp_.file(name).c_str(), mode);
  }

  void default_output_directory(const std::function<void(OutputDirectoryDialog&)>& work) {
    ui_.form_answers.push_back([work](core::ModalForm& form) {
      auto& dialog = dynamic_cast<OutputDirectoryDialog&>(form);
      work(dialog);
      return dialog.accepted();
    });
    w.mnuDefOutDir.click();
  }
  void browser_path(const std::function<void(BrowserPathDialog&)>& work) {
    ui_.form_answers.push_back([work](core::ModalForm& form) {
      auto& dialog = dynamic_cast<BrowserPathDialog&>(form);
      work(dialog);
      return dialog.accepted();
    });
    w.mnuBrowser.click();
  }

  // The "DefOutDir" line of the settings file, as written.
  std::string defoutdir_line() const {
    const std::string text = settings_text();
    const std::size_t at = text.find("DefOutDir=");
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at);
  }

  MainWindow w;
};

// ---- Default output directory ----

TEST_F(PathDialogsTest, TheDialogOpensOnTheStoredDirectoryAndCancelStoresItWithoutBlanks) {
  app::default_output_directory() = "  " + tmp_.file("out") + "  ";
  std::string caption, label, shown, drive;
  default_output_directory([&](OutputDirectoryDialog& d) {
    caption = d.caption();
    label = d.lblCurrentDir.caption();
    shown = d.DirDir.path();
    drive = d.drvDrive.drive();
    d.cmdCancel.click();
  });
  EXPECT_EQ(ui_.shown_forms.back(), "frmSetDir");
  EXPECT_EQ(caption, "Default output directory");
  EXPECT_EQ(shown, tmp_.file("out"));
  EXPECT_EQ(label, tmp_.file("out"));
  EXPECT_EQ(drive, drive_of(tmp_.file("out"), mounted_drives()));
  EXPECT_EQ(app::default_output_directory(), tmp_.file("out"));
  // Written filled with blanks to 500 characters, read back without them.
  const std::string padded = tmp_.file("out") + std::string(500 - tmp_.file("out").size(), ' ');
  EXPECT_EQ(defoutdir_line(), "DefOutDir=" + padded);
  platform::profile_cache_clear();
  EXPECT_EQ(app::DefOutDir_Read(), tmp_.file("out"));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(PathDialogsTest, OkTakesTheDirectoryChosenInTheLists) {
  app::default_output_directory() = tmp_.file("out");
  default_output_directory([&](OutputDirectoryDialog& d) {
    d.DirDir.set_path(tmp_.file("out/pages"));
    d.cmdOK.click();
  });
  EXPECT_EQ(app::default_output_directory(), tmp_.file("out/pages"));
  platform::profile_cache_clear();
  EXPECT_EQ(app::DefOutDir_Read(), tmp_.file("out/pages"));
  EXPECT_EQ(defoutdir_line().size(), std::string("DefOutDir=").size() + 500);
}

TEST_F(PathDialogsTest, ADirectoryThatCannotBeShownOpensTheListsWhereTheyStart) {
  struct Case {
    const char* name;
    std::string stored;
    std::string handed_back;  // by OK without a change
  } cases[] = {
      {"nothing stored", "", ""},
      {"one character", "x", "x"},
      {"a relative text", "pages/out", "pages/out"},
      {"a directory removed since", tmp_.file("gone/away"), tmp_.file("gone/away")},
      {"a file, not a directory", tmp_.file("progs/firefox"), tmp_.file("progs/firefox")},
  };
  for (const Case& c : cases) {
    app::default_output_directory() = c.stored;
    std::string label, shown;
    default_output_directory([&](OutputDirectoryDialog& d) {
      label = d.lblCurrentDir.caption();
      shown = d.DirDir.path();
      d.cmdOK.click();
    });
    EXPECT_EQ(label, c.stored) << c.name;
    EXPECT_EQ(shown, working_directory()) << c.name;
    EXPECT_EQ(app::default_output_directory(), c.handed_back) << c.name;
    platform::profile_cache_clear();
    EXPECT_EQ(app::DefOutDir_Read(), c.handed_back) << c.name;
    EXPECT_TRUE(ui_.messages.empty()) << c.name;
  }
}

TEST_F(PathDialogsTest, ChoosingAnotherDriveShowsItsDirectoryInTheListAndTheLabel) {
  app::default_output_directory() = tmp_.file("out");
  std::vector<std::pair<std::string, std::string>> seen;  // directory list, label
  default_output_directory([&](OutputDirectoryDialog& d) {
    // A machine with a second drive mounted on <tmp>/progs.
    d.drvDrive.list.clear();
    d.drvDrive.list.add_item("/");
    d.drvDrive.list.add_item(tmp_.file("progs"));
    d.drvDrive.list.set_list_index(1);
    seen.emplace_back(d.DirDir.path(), d.lblCurrentDir.caption());
    d.drvDrive.list.set_list_index(0);
    seen.emplace_back(d.DirDir.path(), d.lblCurrentDir.caption());
    d.cmdOK.click();
  });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(tmp_.file("progs"), tmp_.file("progs")));
  EXPECT_EQ(seen[1], std::make_pair(working_directory(), working_directory()));
  EXPECT_EQ(app::default_output_directory(), working_directory());
}

TEST_F(PathDialogsTest, ALongDirectoryIsCutTo500Characters) {
  const std::string long_one = "/" + std::string(520, 'd');
  EXPECT_EQ(padded_directory(long_one), long_one.substr(0, 500));
  EXPECT_EQ(padded_directory("").size(), 500u);
  // Never inside a character: a two-byte letter across the edge is left out whole.
  const std::string letters = "/" + std::string(498, 'a') + "\xC3\xA9" + "b";
  EXPECT_EQ(padded_directory(letters), "/" + std::string(498, 'a') + " ");
}

TEST_F(PathDialogsTest, AUiThatCannotShowTheDialogLeavesTheSettingAsItWas) {
  app::default_output_directory() = tmp_.file("out");
  w.mnuDefOutDir.click();  // no answer queued: the form is never worked
  EXPECT_EQ(app::default_output_directory(), tmp_.file("out"));
  platform::profile_cache_clear();
  EXPECT_EQ(app::DefOutDir_Read(), tmp_.file("out"));
}

// ---- Browser path ----

TEST_F(PathDialogsTest, TheBrowserDialogOpensOnTheStoredProgram) {
  struct Case {
    const char* name;
    const char* launch_in_file;  // nullptr: no key
    bool ticked;
  } cases[] = {{"no Launch key", nullptr, true},
               {"Launch NO", "NO", false},
               {"Launch no in lower case", "no", true},
               {"Launch YES", "YES", true}};
  for (const Case& c : cases) {
    write_settings(std::string("[Browser]\nPath=/elsewhere/browser\n") +
                   (c.launch_in_file ? std::string("Launch=") + c.launch_in_file + "\n" : ""));
    app::browser_path() = tmp_.file("progs/firefox");
    app::launch_flag() = "YES";  // as an opened definition may have set it
    std::string caption, label, shown, files_path;
    std::vector<std::string> files;
    int selected = -1;
    bool ticked = !c.ticked;
    browser_path([&](BrowserPathDialog& d) {
      caption = d.caption();
      label = d.lblCurrentDir.caption();
      shown = d.dirDir.path();
      files_path = d.filBrowserFile.path();
      files = d.filBrowserFile.list.items();
      selected = d.filBrowserFile.list.list_index();
      ticked = d.chkOpenFile.value();
      d.cmdCancel.click();
    });
    EXPECT_EQ(ui_.shown_forms.back(), "frmBrowserPath") << c.name;
    EXPECT_EQ(caption, "Browser path") << c.name;
    EXPECT_EQ(label, tmp_.file("progs/firefox")) << c.name;
    EXPECT_EQ(shown, tmp_.file("progs")) << c.name;
    EXPECT_EQ(files_path, tmp_.file("progs")) << c.name;
    EXPECT_EQ(files, (std::vector<std::string>{"BROWSE", "firefox"})) << c.name;
    EXPECT_EQ(selected, 1) << c.name;
    EXPECT_EQ(ticked, c.ticked) << c.name;
  }
}

TEST_F(PathDialogsTest, ClickingAProgramShowsItsFullPathAndOkStoresPathAndLaunch) {
  write_settings("[Browser]\nPath=/old/browser\nLaunch=YES\n");
  std::string label;
  browser_path([&](BrowserPathDialog& d) {
    d.dirDir.set_path(tmp_.file("progs"));
    core::select_list_item(d.filBrowserFile.list, "BROWSE");
    label = d.lblCurrentDir.caption();
    d.chkOpenFile.set_value(false);
    d.cmdOK.click();
  });
  EXPECT_EQ(label, tmp_.file("progs/BROWSE"));
  EXPECT_EQ(app::browser_path(), tmp_.file("progs/BROWSE"));
  EXPECT_EQ(app::launch_flag(), "NO");
  platform::profile_cache_clear();
  EXPECT_EQ(app::settings_read("Browser", "Path"), tmp_.file("progs/BROWSE"));
  EXPECT_EQ(app::settings_read("Browser", "Launch"), "NO");
}

TEST_F(PathDialogsTest, ABlankBrowserPathOpensEmptyAndOkWritesOnlyLaunch) {
  write_settings("[Browser]\nPath=/usr/bin/old-browser\nLaunch=NO\n");
  app::browser_path() = "   ";
  std::string label;
  bool ticked = false;
  browser_path([&](BrowserPathDialog& d) {
    label = d.lblCurrentDir.caption();
    ticked = d.chkOpenFile.value();
    d.cmdOK.click();
  });
  EXPECT_EQ(label, "");
  EXPECT_TRUE(ticked);  // whatever "Launch" holds in the file
  platform::profile_cache_clear();
  EXPECT_EQ(settings_text(), "[Browser]\nPath=/usr/bin/old-browser\nLaunch=YES\n");
  EXPECT_EQ(app::browser_path(), "");
  EXPECT_EQ(app::launch_flag(), "YES");
}

TEST_F(PathDialogsTest, CancelStoresNothing) {
  write_settings("[Browser]\nPath=" + tmp_.file("progs/firefox") + "\nLaunch=YES\n");
  const std::string before = settings_text();
  app::browser_path() = tmp_.file("progs/firefox");
  app::launch_flag() = "YES";
  browser_path([&](BrowserPathDialog& d) {
    core::select_list_item(d.filBrowserFile.list, "BROWSE");
    d.chkOpenFile.set_value(false);
    d.cmdCancel.click();
  });
  EXPECT_EQ(settings_text(), before);
  EXPECT_EQ(app::browser_path(), tmp_.file("progs/firefox"));
  EXPECT_EQ(app::launch_flag(), "YES");
}

TEST_F(PathDialogsTest, ABrowserPathThatCannotBeShownOpensTheListsWhereTheyStart) {
  for (const std::string& stored : {tmp_.file("gone/firefox"), std::string("firefox"), tmp_.file("progs/missing")}) {
    app::browser_path() = stored;
    std::string label, shown;
    browser_path([&](BrowserPathDialog& d) {
      label = d.lblCurrentDir.caption();
      shown = d.dirDir.path();
      d.cmdOK.click();
    });
    EXPECT_EQ(label, stored);
    // A missing program in a directory that is there still opens that directory.
    EXPECT_EQ(shown, stored == tmp_.file("progs/missing") ? tmp_.file("progs") : working_directory()) << stored;
    EXPECT_EQ(app::browser_path(), stored);
    EXPECT_TRUE(ui_.messages.empty()) << stored;
  }
}

TEST_F(PathDialogsTest, ChoosingAnotherDriveListsItsDirectorysPrograms) {
  std::string shown, files_path;
  std::vector<std::string> files;
  browser_path([&](BrowserPathDialog& d) {
    d.drvDrive.list.clear();
    d.drvDrive.list.add_item("/");
    d.drvDrive.list.add_item(tmp_.file("progs"));
    d.drvDrive.list.set_list_index(1);
    shown = d.dirDir.path();
    files_path = d.filBrowserFile.path();
    files = d.filBrowserFile.list.items();
    d.cmdCancel.click();
  });
  EXPECT_EQ(shown, tmp_.file("progs"));
  EXPECT_EQ(files_path, tmp_.file("progs"));
  EXPECT_EQ(files, (std::vector<std::string>{"BROWSE", "firefox"}));
}

}  // namespace
}  // namespace quorvane::forms
