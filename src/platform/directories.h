// Where the program lives and where it keeps the user's settings.
#pragma once

#include <string>

namespace quorvane::platform {

// The folder holding the running program file.
std::string program_directory();

// $XDG_CONFIG_HOME when set and absolute, else ~/.config.
std::string config_directory();

// The application settings file: "Quorvane.INI" in the configuration directory.
std::string application_settings_path();

// Whether a window system is there to show windows on (DISPLAY or WAYLAND_DISPLAY set).
bool display_available();

}  // namespace quorvane::platform
