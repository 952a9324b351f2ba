// quorvane: the desktop program and its batch mode.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
  using quorvane::app::CommandLine;
  const CommandLine command = quorvane::app::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.mode) {
    case CommandLine::Mode::Help:
      std::fputs(quorvane::app::usage_text().c_str(), stdout);
      return 0;
    case CommandLine::Mode::Version:
      std::printf("quorvane %s\n", QV_VERSION);
      return 0;
    case CommandLine::Mode::Invalid:
      std::fprintf(stderr, "quorvane: %s\n\n%s", command.problem.c_str(), quorvane::app::usage_text().c_str());
      return 2;
    case CommandLine::Mode::Batch:
    case CommandLine::Mode::Interactive:
      break;
  }
  std::fprintf(stderr, "quorvane: the desktop window and batch runs are not built yet\n");
  return 1;
}
