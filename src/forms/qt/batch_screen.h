// Batch mode on a display: the Qt application and Ui services without the splash or the main
// window, so that the status window is the one window a batch run shows (with any message box it
// must show). Returns the program's exit status.
#pragma once

#include <string>

namespace quorvane::forms::qt {

int run_batch_on_screen(int argc, char** argv, const std::string& definition_path);

}  // namespace quorvane::forms::qt
