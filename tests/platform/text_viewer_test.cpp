#include "platform/text_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace quorvane::platform {
namespace {

using testing::TempDir;

class TextViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("PATH");
    saved_ = old ? old : "";
    ::setenv("PATH", dir_.path().c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", saved_.c_str(), 1); }

  // An "editor" that writes the arguments it was given, one a line.
  std::string editor(const std::string& name) {
    const std::string args = dir_.file("args.txt");
    const std::string script = dir_.write(
        name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + args + ".part\"\n/bin/mv \"" + args +
                  ".part\" \"" + args + "\"\n");
    ::chmod(script.c_str(), 0755);
    return script;
  }
  std::string wait_for_args() {
    const std::string path = dir_.file("args.txt");
    for (int i = 0; i < 500 && !file_exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return file_exists(path) ? read_file(path) : "<never written>";
  }

  TempDir dir_;
  std::string saved_;
};

TEST_F(TextViewerTest, TheFirstEditorOfTheListWins) {
  editor("mousepad");
  const std::string gedit = editor("gedit");
  EXPECT_EQ(text_viewer_program(), gedit);
  EXPECT_EQ(text_viewer_candidates().front(), "notepad");
}

TEST_F(TextViewerTest, WithoutAnEditorTheDesktopOpenerIsUsed) { EXPECT_EQ(text_viewer_program(), "xdg-open"); }

TEST_F(TextViewerTest, TheFileIsHandedOverAsOneArgument) {
  editor("leafpad");
  const std::string readme = dir_.write("read me; $(x).txt", "hello");
  open_in_text_viewer(readme);
  EXPECT_EQ(wait_for_args(), readme + "\n");
}

}  // namespace
}  // namespace quorvane::platform
