// A second (or third) copy of the program as far as the application settings file is concerned:
// writes one key of it <count> times, through the program's own settings_write, with the values
// "<prefix>1" ... "<prefix><count>"; every tenth write also sets a key that every copy writes.
//   settings_writer <section> <key> <prefix> <count>
// Works on $XDG_CONFIG_HOME/Quorvane.INI like the program does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application_settings.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: settings_writer <section> <key> <prefix> <count>\n");
    return 2;
  }
  const std::string section = argv[1];
  const std::string key = argv[2];
  const std::string prefix = argv[3];
  const int count = std::atoi(argv[4]);
  for (int i = 1; i <= count; ++i) {
    quorvane::app::settings_write(section, key, prefix + std::to_string(i));
    if (i % 10 == 0) quorvane::app::settings_write("Shared", "Last", prefix + std::to_string(i));
  }
  // The final values, for the test to compare with the file.
  std::printf("%s%d\n", prefix.c_str(), count);
  return 0;
}
