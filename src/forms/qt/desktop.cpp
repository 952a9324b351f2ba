#include "forms/qt/desktop.h"

#include <QApplication>

#include "forms/definition_io.h"
#include "forms/main_window.h"
#include "forms/qt/artwork.h"
#include "forms/qt/dialogs/install_dialogs.h"
#include "forms/qt/frm_main.h"
#include "forms/qt/qt_ui.h"
#include "forms/startup.h"

namespace quorvane::forms::qt {

void connect_commands(MainWindow& main, QtUi& ui) {
  // The generation run, the definition commands and the settings dialogs install their hooks
  // (MainWindow::hooks) and register their modal views (QtUi::register_view) here.
  install_definition_commands(main);
  install_dialogs(main, ui);
}

int run_desktop(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Quorvane Light");
  QApplication::setApplicationVersion(QV_VERSION);
  QApplication::setWindowIcon(program_icon());
  QApplication::setQuitOnLastWindowClosed(true);

  QtUi ui;
  MainWindow main;
  frmMain view(main);
  connect_commands(main, ui);

  Startup_Interactive(main);
  const int status = application.exec();
  // The window system may end the session without closing the window: the shutdown steps run all the same.
  main.Form_Unload();
  return status;
}

}  // namespace quorvane::forms::qt
