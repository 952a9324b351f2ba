// The desktop program: the Qt application, the Qt Ui services, the main window and its view,
// the interactive start-up and the event loop. Returns the program's exit status.
#pragma once

namespace quorvane::forms {
class MainWindow;
}

namespace quorvane::forms::qt {

class QtUi;

// Where the commands built by later work are connected to the main window and where their
// modal views are registered with the Ui. One place, so each addition is one line here.
void connect_commands(MainWindow& main, QtUi& ui);

int run_desktop(int argc, char** argv);

}  // namespace quorvane::forms::qt
