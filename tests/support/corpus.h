// The Access files made by Access itself, read where QV_CORPUS points (../shared/corpus beside
// the project unless CMake is told otherwise). They are never part of the project: a clone
// without them still runs every other test, and the tests that need them skip, saying why.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace quorvane::testing {

inline std::string corpus_path(const std::string& name) { return std::string(QV_CORPUS) + "/" + name; }

inline bool corpus_present() {
  struct stat st {};
  return ::stat(QV_CORPUS, &st) == 0 && S_ISDIR(st.st_mode);
}

inline std::string corpus_absent_reason() {
  return "no Access corpus: " QV_CORPUS
         " is absent (developers and CI have ../shared/corpus beside the project)";
}

}  // namespace quorvane::testing

// First statement of a test (or of a fixture's SetUp) that reads the corpus.
#define QV_SKIP_WITHOUT_CORPUS()                                                     \
  do {                                                                               \
    if (!::quorvane::testing::corpus_present())                                      \
      GTEST_SKIP() << ::quorvane::testing::corpus_absent_reason();                   \
  } while (0)
