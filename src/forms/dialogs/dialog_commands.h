// Connects the dialogs to the main window's commands: Columns, Table settings, Column settings,
// Default output directory and Browser path. Each command loads its dialog's model and shows it
// through the program-wide Ui, which finds the dialog's window by its form name.
#pragma once

namespace quorvane::forms {

class MainWindow;

// Sets the five hooks of `main` (MainWindow::hooks).
void install_dialog_commands(MainWindow& main);

}  // namespace quorvane::forms
