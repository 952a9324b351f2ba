#include "forms/file_dialogs.h"

#include "app/program_values.h"
#include "shell_fixture.h"

namespace quorvane::forms {
namespace {

using testing::ShellTest;

class FileDialogsTest : public ShellTest {
 protected:
  SharedFileDialog dialog;
};

TEST_F(FileDialogsTest, EachPreparationSetsWhatItOwns) {
  app::default_output_directory() = "/srv/pages";
  struct Case {
    void (*prepare)(SharedFileDialog&);
    bool save;
    const char* title;
    const char* pattern;
    const char* extension;  // as the Ui is asked for it
  } cases[] = {
      {Dialog_DB, false, "Open database...", "*.mdb", "mdb"},
      {Dialog_OpenDef, false, "Open definition file...", "*.qvd", "mdb"},  // keeps the previous one
      {Dialog_SaveDef, true, "Save definition file as...", "*.qvd", ""},
      {Dialog_OpenDef, false, "Open definition file...", "*.qvd", ""},
      {Dialog_HTML, true, "Save output file as...", "*.html", ""},
      {Dialog_DB, false, "Open database...", "*.mdb", "mdb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    c.prepare(dialog);
    ui_.dialog_answers.push_back(std::nullopt);
    const auto chosen = c.save ? ShowSave(dialog) : ShowOpen(dialog);
    EXPECT_FALSE(chosen);
    const core::FileDialogRequest& r = ui_.dialogs.back();
    EXPECT_EQ(r.save, c.save);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.filter, c.pattern);
    EXPECT_EQ(r.file_name, c.pattern);
    EXPECT_EQ(r.default_extension, c.extension);
    EXPECT_FALSE(r.overwrite_prompt);
    EXPECT_FALSE(r.file_must_exist);
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(FileDialogsTest, OnlyTheOutputDialogSetsTheStartingFolder) {
  app::default_output_directory() = "/srv/pages";
  Dialog_DB(dialog);
  ui_.dialog_answers.push_back(std::nullopt);
  ShowOpen(dialog);
  EXPECT_EQ(ui_.dialogs.back().initial_dir, "");

  Dialog_HTML(dialog);
  ui_.dialog_answers.push_back(std::nullopt);
  ShowSave(dialog);
  EXPECT_EQ(ui_.dialogs.back().initial_dir, "/srv/pages");

  // Opening a definition afterwards starts in the default output directory too.
  app::default_output_directory() = "/elsewhere";
  Dialog_OpenDef(dialog);
  ui_.dialog_answers.push_back(std::nullopt);
  ShowOpen(dialog);
  EXPECT_EQ(ui_.dialogs.back().initial_dir, "/srv/pages");
}

TEST_F(FileDialogsTest, TheChosenPathIsReturnedAndKept) {
  Dialog_SaveDef(dialog);
  ui_.dialog_answers.push_back("/home/u/my defs/sales.qvd");
  const auto chosen = ShowSave(dialog);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, "/home/u/my defs/sales.qvd");
  EXPECT_EQ(dialog.file_name, "/home/u/my defs/sales.qvd");
}

}  // namespace
}  // namespace quorvane::forms
