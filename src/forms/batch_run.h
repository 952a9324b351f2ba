// Batch mode: regenerating one definition file without the main window. Start-up loads the main
// window model without showing it, opens the status window, and the status window's first
// activation runs the batch road: the definition is restored into the hidden main window from a
// fresh working definition holding a copy of the file, Generate_Table writes the page, and the
// status window closes. The definition file named on the command line is only read.
#pragma once

#include <string>

#include "forms/main_window.h"

namespace quorvane::forms {

// The status window's tag that marks a window opened by the interactive run.
inline constexpr const char* kInteractiveStatusTag = "NO";

// The status window's activation: nothing when `tag` is "NO"; otherwise the batch road for the
// command-line definition path: Def_OpenFile (failures reported under "Def_Restore", a database
// that cannot be opened once by Init_Database, and the road ends there), Generate_Table, status
// window closed. Returns true when the page was written.
bool frmStatusBar_Activate(MainWindow& main, const std::string& tag);

// Startup_Batch (forms/startup.h) runs the batch start-up and shutdown with the program-wide Ui
// and returns the exit status: 0 when the page was written and nothing but the text-viewer notice
// was shown in a message box (no error report, no sort-column message), else 1.

}  // namespace quorvane::forms
