// The dialogs on the desktop: their windows registered with the Qt Ui under their form names, and
// the main window's five dialog commands connected (Columns, Table settings, Column settings,
// Default output directory, Browser path).
#pragma once

namespace quorvane::forms {
class MainWindow;
}

namespace quorvane::forms::qt {

class QtUi;

// Registers frmColumns, frmSettings, frmColSettings, frmSetDir and frmBrowserPath.
void register_dialog_views(QtUi& ui);

// Both: the windows registered and the main window's hooks set.
void install_dialogs(MainWindow& main, QtUi& ui);

}  // namespace quorvane::forms::qt
