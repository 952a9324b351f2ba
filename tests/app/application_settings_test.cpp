#include "app/application_settings.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "support/as_a_user.h"
#include "settings_fixture.h"

namespace quorvane::app {
namespace {

using testing::SettingsTest;

TEST_F(SettingsTest, NoFileGivesEmptyBrowserAndYes) {
  BrowserPath_Get();
  EXPECT_EQ(browser_path(), "");
  EXPECT_EQ(launch_flag(), "YES");
  EXPECT_EQ(DefOutDir_Read(), "");
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(platform::file_exists(settings_file()));  // reading makes nothing
}

TEST_F(SettingsTest, BrowserValuesAreTakenAsStored) {
  struct Case {
    const char* file;
    const char* path;
    const char* launch;
    bool starts_browser;
  } cases[] = {
      {"[Browser]\nPath=/usr/bin/firefox\nLaunch=NO\n", "/usr/bin/firefox", "NO", false},
      {"[Browser]\nPath=/usr/bin/firefox\nLaunch=no\n", "/usr/bin/firefox", "no", true},
      {"[browser]\npath=/opt/b r/x\n", "/opt/b r/x", "YES", true},
      {"[Browser]\nLaunch=\n", "", "YES", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_settings(c.file);
    BrowserPath_Get();
    EXPECT_EQ(browser_path(), c.path);
    EXPECT_EQ(launch_flag(), c.launch);
    EXPECT_EQ(browser_launch_wanted(), c.starts_browser);
  }
}

TEST_F(SettingsTest, SaveMakesTheConfigurationDirectoryAndRoundTrips) {
  browser_path() = "/usr/bin/chromium";
  launch_flag() = "NO";
  BrowserPath_Save();
  ASSERT_TRUE(platform::file_exists(settings_file()));
  reset_program_values();
  BrowserPath_Get();
  EXPECT_EQ(browser_path(), "/usr/bin/chromium");
  EXPECT_EQ(launch_flag(), "NO");
}

TEST_F(SettingsTest, EmptyBrowserPathKeepsTheStoredOne) {
  write_settings("[Browser]\nPath=/usr/bin/firefox\nLaunch=YES\n");
  browser_path() = "";
  launch_flag() = "NO";
  BrowserPath_Save();
  platform::profile_cache_clear();
  EXPECT_EQ(settings_read(kBrowserSection, kBrowserPathKey), "/usr/bin/firefox");
  EXPECT_EQ(settings_read(kBrowserSection, kBrowserLaunchKey), "NO");
}

TEST_F(SettingsTest, DefaultOutputDirectoryDropsTrailingBlanks) {
  write_settings("[Settings]\nDefOutDir=/home/u/out" + std::string(480, ' ') + "\n");
  EXPECT_EQ(DefOutDir_Read(), "/home/u/out");
  DefOutDir_Save("/srv/pages");
  EXPECT_EQ(DefOutDir_Read(), "/srv/pages");
}

TEST_F(SettingsTest, LongValuesAreCutTo499Characters) {
  write_settings("[Browser]\nPath=/" + std::string(600, 'b') + "\n");
  BrowserPath_Get();
  EXPECT_EQ(browser_path().size(), 499u);
}

TEST_F(SettingsTest, RefusedWritesAreLostWithoutAMessage) {
  write_settings("[Browser]\nLaunch=YES\n");
  ::chmod(settings_file().c_str(), 0400);
  const auto messages = testing::as_a_user(tmp_.path(), [&] {
    ::chmod(config_dir().c_str(), 0500);
    launch_flag() = "NO";
    BrowserPath_Save();
    return std::to_string(ui_.messages.size());
  });
  ::chmod(config_dir().c_str(), 0700);
  ASSERT_TRUE(messages);
  EXPECT_EQ(*messages, "0");
  platform::profile_cache_clear();
  EXPECT_EQ(settings_read(kBrowserSection, kBrowserLaunchKey), "YES");
  EXPECT_EQ(platform::read_file(settings_file()), "[Browser]\nLaunch=YES\n");
}

}  // namespace
}  // namespace quorvane::app
