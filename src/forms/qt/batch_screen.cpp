#include "forms/qt/batch_screen.h"

#include <QApplication>

#include "forms/qt/artwork.h"
#include "forms/qt/qt_ui.h"
#include "forms/startup.h"

namespace quorvane::forms::qt {

int run_batch_on_screen(int argc, char** argv, const std::string& definition_path) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Quorvane Light");
  QApplication::setApplicationVersion(QV_VERSION);
  QApplication::setWindowIcon(program_icon());
  // The run ends the program itself, not the closing of its last window.
  QApplication::setQuitOnLastWindowClosed(false);

  QtUi ui;
  return Startup_Batch(definition_path);
}

}  // namespace quorvane::forms::qt
