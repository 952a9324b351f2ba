// Gives each test its own temporary folder as TMPDIR and an empty working-definition path.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "definition/work_def.h"
#include "support/temp_dir.h"

namespace quorvane::testing {

class DefinitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) saved_tmpdir_ = old;
    ::setenv("TMPDIR", tmp_.path().c_str(), 1);
    definition::working_definition_path().clear();
  }
  void TearDown() override {
    definition::working_definition_path().clear();
    if (saved_tmpdir_) ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
  TempDir tmp_;
  std::optional<std::string> saved_tmpdir_;
};

}  // namespace quorvane::testing
