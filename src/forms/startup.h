// The start-up procedure and the end of the program. The desktop's entry calls
// Startup_Interactive with the main window already bound to its view and then runs the event
// loop; the main window's unload handler (MainWindow::Form_Unload) does the shutdown steps.
#pragma once

#include <string>

#include "forms/main_window.h"

namespace quorvane::forms {

// Reads what start-up reads in both modes before any user action: the browser path and the
// launch flag (BrowserPath_Get) and the default output directory ("Settings" "DefOutDir").
void Startup_ReadSettings();

// Interactive start-up, in order: the about box as a modal splash; the main window placed where
// it was left (or centred) and shown; the settings read; busy pointer, then normal pointer.
void Startup_Interactive(MainWindow& main);

// Batch mode: regenerates the definition file named on the command line with the program-wide Ui
// and returns the exit status (defined with the batch road, forms/batch_run.cpp).
int Startup_Batch(const std::string& definition_path);

}  // namespace quorvane::forms
