// One QApplication for a test program of the Qt views (offscreen platform unless told otherwise).
#pragma once

#include <QApplication>
#include <cstdlib>

namespace quorvane::testing {

inline QApplication& qt_application() {
  static int argc = 1;
  static char name[] = "quorvane-test";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's own globals may already be gone when statics are torn down at exit.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace quorvane::testing
