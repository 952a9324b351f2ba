// Two copies of the program writing the application settings file at the same time: two
// settings_writer processes (each the program's own settings_write) make a thousand writes each
// while this test reads the file in a loop. The file is never torn or unreadable, no key written
// by one copy goes back to an older value because of the other, and at the end every key holds
// the value of its last writer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile_file.h"
#include "support/temp_dir.h"

namespace quorvane {
namespace {

constexpr int kWrites = 1000;

pid_t start_writer(const std::string& config, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::vector<char*> argv;
    std::string program = QV_SETTINGS_WRITER;
    argv.push_back(program.data());
    std::vector<std::string> owned = args;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

bool running(pid_t pid, int& status) { return ::waitpid(pid, &status, WNOHANG) == 0; }

// The number after `prefix` in `value`, or -1 when the value is not of that form.
long number_after(const std::string& value, const std::string& prefix) {
  if (value.rfind(prefix, 0) != 0 || value.size() == prefix.size()) return -1;
  const std::string digits = value.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

TEST(ConcurrentSettings, TwoCopiesWritingAThousandTimesEachNeverTearTheFileAndTheLastWriterWins) {
  testing::TempDir dir;
  const std::string config = dir.path() + "/config";
  std::filesystem::create_directories(config);
  const std::string file = config + "/Quorvane.INI";
  // Keys that neither copy writes must come through every rewrite unchanged.
  platform::replace_file_contents(file,
                                  "[Settings]\nDefOutDir=/home/user/pages\n[Browser]\nPath=/usr/bin/browser\n"
                                  "Launch=YES\n[FormularPlacering]\nfrmMain=1905,2460,7410,3330,0\n");

  const pid_t a = start_writer(config, {"Browser", "Path", "/opt/a/browser-", std::to_string(kWrites)});
  const pid_t b = start_writer(config, {"FormularPlacering", "frmMain", "1,2,3,", std::to_string(kWrites)});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);

  int status_a = 0, status_b = 0;
  bool a_running = true, b_running = true;
  long reads = 0, last_a = 0, last_b = 0;
  std::vector<std::string> problems;
  while (a_running || b_running) {
    if (a_running) a_running = running(a, status_a);
    if (b_running) b_running = running(b, status_b);
    // What another program (or this one's next start) would read: the file whole, every time.
    std::string bytes;
    try {
      bytes = platform::read_file(file);
    } catch (const std::exception& e) {
      problems.push_back(std::string("unreadable: ") + e.what());
      continue;
    }
    ++reads;
    if (bytes.empty() || bytes.back() != '\n') problems.push_back("torn: " + bytes);
    const std::string copy = dir.write("snapshot.ini", bytes);
    platform::profile_cache_clear();
    const auto key = [&](const char* section, const char* name) {
      return platform::profile_read(copy, section, name, "(missing)", 500);
    };
    if (key("Settings", "DefOutDir") != "/home/user/pages" || key("Browser", "Launch") != "YES") {
      problems.push_back("a key nobody wrote changed: " + bytes);
    }
    const std::string path = key("Browser", "Path");
    const std::string place = key("FormularPlacering", "frmMain");
    const long na = path == "/usr/bin/browser" ? 0 : number_after(path, "/opt/a/browser-");
    const long nb = place == "1905,2460,7410,3330,0" ? 0 : number_after(place, "1,2,3,");
    if (na < 0 || nb < 0) problems.push_back("malformed value: " + bytes);
    // Each key has one writer: it only ever moves forward.
    if (na < last_a || nb < last_b) problems.push_back("a key went back to an older value: " + bytes);
    last_a = std::max(last_a, na);
    last_b = std::max(last_b, nb);
    if (problems.size() > 20) break;
  }
  if (a_running) ::waitpid(a, &status_a, 0);
  if (b_running) ::waitpid(b, &status_b, 0);
  ASSERT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0);
  ASSERT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0);
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems, the first: " << problems.front();
  EXPECT_GT(reads, 0);

  platform::profile_cache_clear();
  EXPECT_EQ(platform::profile_read(file, "Browser", "Path", "", 500), "/opt/a/browser-" + std::to_string(kWrites));
  EXPECT_EQ(platform::profile_read(file, "FormularPlacering", "frmMain", "", 500), "1,2,3," + std::to_string(kWrites));
  // Both copies wrote "Last" as their final write of it; the file holds one of the two.
  const std::string last = platform::profile_read(file, "Shared", "Last", "", 500);
  EXPECT_TRUE(last == "/opt/a/browser-" + std::to_string(kWrites) || last == "1,2,3," + std::to_string(kWrites)) << last;
  EXPECT_EQ(platform::profile_read(file, "Settings", "DefOutDir", "", 500), "/home/user/pages");
  // No temporary file is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(config)) {
    EXPECT_EQ(e.path().filename(), "Quorvane.INI");
  }
}

}  // namespace
}  // namespace quorvane
