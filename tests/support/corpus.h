// The Access files made by Access itself, read where QV_CORPUS points: the compile definition
// (../shared/corpus beside the project unless CMake is given -DQV_CORPUS=<folder>), or the
// environment variable QV_CORPUS when set. They are never part of the project: a clone without
// them still runs every other test, and the tests that need them skip, saying why.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace quorvane::testing {

inline std::string corpus_dir() {
  const char* dir = std::getenv("QV_CORPUS");
  return dir && *dir ? dir : QV_CORPUS;
}

inline std::string corpus_path(const std::string& name) { return corpus_dir() + "/" + name; }

inline bool corpus_present() {
  struct stat st {};
  return ::stat(corpus_dir().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline std::string corpus_absent_reason() {
  return "no Access corpus: " + corpus_dir() +
         " is absent (developers and CI have ../shared/corpus beside the project)";
}

}  // namespace quorvane::testing

// First statement of a test (or of a fixture's SetUp) that reads the corpus.
#define QV_SKIP_WITHOUT_CORPUS()                                                     \
  do {                                                                               \
    if (!::quorvane::testing::corpus_present())                                      \
      GTEST_SKIP() << ::quorvane::testing::corpus_absent_reason();                   \
  } while (0)
