#include "forms/startup.h"

#include "app/application_settings.h"
#include "app/program_values.h"
#include "shell_fixture.h"

namespace quorvane::forms {
namespace {

using testing::ShellTest;

class StartupTest : public ShellTest {
 protected:
  void write_settings(const std::string& text) {
    std::filesystem::create_directories(tmp_.path() + "/config");
    tmp_.write("config/Quorvane.INI", text);
    platform::profile_cache_clear();
  }
};

TEST_F(StartupTest, InteractiveShowsTheSplashThenThePlacedWindow) {
  write_settings(
      "[Browser]\nPath=/usr/bin/firefox\nLaunch=NO\n[Settings]\nDefOutDir=/srv/out   \n"
      "[FormularPlacering]\nfrmMain=3000,1500,7410,3330,0\n");
  MainWindow main;
  app::DesignPlacement view{"frmMain", MainWindow::kDesignPlacement};
  view.set_screens({{0, 0, 28800, 16200}});
  main.bind_frame(&view);

  std::vector<std::string> steps;
  ui_.form_answers.push_back([&](core::ModalForm& form) {
    steps.push_back(std::string(form.form_name()) + " at " + std::to_string(view.geometry().left));
    return true;
  });
  main.on_show = [&] { steps.push_back("frmMain shown at " + std::to_string(view.geometry().left)); };
  ui_.set_pointer(core::Pointer::Busy);

  Startup_Interactive(main);
  EXPECT_EQ(steps, (std::vector<std::string>{"frmAbout at 1905", "frmMain shown at 3000"}));
  EXPECT_EQ(view.geometry().top, 1500);
  EXPECT_EQ(app::browser_path(), "/usr/bin/firefox");
  EXPECT_EQ(app::launch_flag(), "NO");
  EXPECT_EQ(app::default_output_directory(), "/srv/out");
  EXPECT_EQ(ui_.pointer(), core::Pointer::Normal);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(StartupTest, WithoutASettingsFileTheWindowIsCentredAndTheBrowserLaunched) {
  MainWindow main;
  app::DesignPlacement view{"frmMain", MainWindow::kDesignPlacement};
  view.set_screens({{0, 0, 19200, 14400}});
  main.bind_frame(&view);
  Startup_Interactive(main);
  EXPECT_EQ(view.geometry().left, (19200 - 7410) / 2);
  EXPECT_EQ(view.geometry().top, (14400 - 3330) / 2);
  EXPECT_EQ(app::browser_path(), "");
  EXPECT_EQ(app::launch_flag(), "YES");
  EXPECT_EQ(app::default_output_directory(), "");
}

}  // namespace
}  // namespace quorvane::forms
