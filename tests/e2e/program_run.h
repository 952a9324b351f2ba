// The built program run as a person or a cron job runs it: `quorvane <argument>`, with its own
// temporary, configuration and home directories and a fixed locale, so that a run never touches
// the user's settings and its pages compare exactly.
#pragma once

#include <string>

namespace quorvane::e2e {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program did not end normally
  std::string errors;  // standard error
};

// Runs the program with the one `argument` in `sandbox`, a directory that holds (or gets) the
// folders "tmp" (TMPDIR), "config" (XDG_CONFIG_HOME), "home" (HOME) and "bin" (first on PATH).
// Without `display` neither DISPLAY nor WAYLAND_DISPLAY is set; with it the program gets a display
// name and draws offscreen. Waits at most two minutes; a run that does not end is a test failure.
ProgramRun run_program(const std::string& argument, const std::string& sandbox, bool display = false);

}  // namespace quorvane::e2e
