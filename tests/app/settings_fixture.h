// Gives each test a configuration directory of its own (XDG_CONFIG_HOME, not yet made), a
// scripted Ui and fresh program-wide values.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/program_values.h"
#include "platform/profile_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace quorvane::testing {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    ::setenv("XDG_CONFIG_HOME", config_dir().c_str(), 1);
    app::reset_program_values();
    platform::profile_cache_clear();
  }
  void TearDown() override {
    if (saved_) ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    app::reset_program_values();
    platform::profile_cache_clear();
  }
  std::string config_dir() const { return tmp_.path() + "/config"; }
  std::string settings_file() const { return config_dir() + "/Quorvane.INI"; }
  // Writes the whole settings file as given.
  void write_settings(const std::string& text) {
    std::filesystem::create_directories(config_dir());
    tmp_.write("config/Quorvane.INI", text);
    platform::profile_cache_clear();
  }

  TempDir tmp_;
  ScriptedUi ui_;
  std::optional<std::string> saved_;
};

}  // namespace quorvane::testing
