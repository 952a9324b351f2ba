#include "program_run.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

namespace quorvane::e2e {

ProgramRun run_program(const std::string& argument, const std::string& sandbox, bool display) {
  const auto dir = [&](const char* name) {
    const std::string path = sandbox + "/" + name;
    std::filesystem::create_directories(path);
    return QString::fromStdString(path);
  };
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  if (display) {
    env.insert("DISPLAY", ":quorvane-e2e");
    env.insert("QT_QPA_PLATFORM", "offscreen");
  }
  env.insert("TMPDIR", dir("tmp"));
  env.insert("XDG_CONFIG_HOME", dir("config"));
  env.insert("HOME", dir("home"));
  env.insert("LC_ALL", "en_US.UTF-8");
  env.insert("PATH", dir("bin") + ":" + env.value("PATH", "/usr/bin:/bin"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProgram(QString::fromStdString(QV_PROGRAM));
  process.setArguments({QString::fromStdString(argument)});
  process.start();
  ProgramRun result;
  if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished(5000);
    ADD_FAILURE() << "the program did not finish";
    return result;
  }
  result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.errors = process.readAllStandardError().toStdString();
  return result;
}

}  // namespace quorvane::e2e
