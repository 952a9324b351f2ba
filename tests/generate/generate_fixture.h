// Each generation test gets a scripted Ui, its own temporary folder (also as TMPDIR), a fresh
// working definition and an empty record count text, and reads pages back line by line.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "definition/settings_records.h"
#include "definition/work_def.h"
#include "generate/data_rows.h"
#include "generate/record_count.h"
#include "memory_record_set.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace quorvane::testing {

class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("TMPDIR")) saved_tmpdir_ = old;
    ::setenv("TMPDIR", tmp_.path().c_str(), 1);
    platform::profile_cache_clear();
    definition::WorkDef_New();
    generate::record_count_text().clear();
    definition::table_settings() = {};
    definition::col_settings() = {};
  }
  void TearDown() override {
    definition::working_definition_path().clear();
    if (saved_tmpdir_) ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  // The page's lines; every line must end with carriage return and line feed.
  std::vector<std::string> page_lines(const std::string& path) const {
    const std::string bytes = platform::read_file(path);
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      const auto end = bytes.find("\r\n", pos);
      if (end == std::string::npos) {
        ADD_FAILURE() << "page does not end with CR LF: " << bytes.substr(pos);
        lines.push_back(bytes.substr(pos));
        break;
      }
      lines.push_back(bytes.substr(pos, end - pos));
      pos = end + 2;
    }
    return lines;
  }

  // A record source handing out `set` once.
  static generate::RecordSource source_of(std::unique_ptr<database::RecordSet> set) {
    auto holder = std::make_shared<std::unique_ptr<database::RecordSet>>(std::move(set));
    return [holder] { return std::move(*holder); };
  }

  // The twelve keys of a column's section as stored, in order.
  static std::vector<std::string> stored_section(const std::string& column) {
    static const char* keys[] = {"Header",   "ShowHead", "HeadAlign", "HeadSize",  "FontBold",
                                 "FontItalic", "FontUnderl", "ColAlign", "ColSize", "ColBold",
                                 "ColItalic", "ColUnderl"};
    std::vector<std::string> values;
    for (const char* key : keys) values.push_back(definition::WorkDef_ReadKey("COL_" + column, key));
    return values;
  }

  ScriptedUi ui_;
  TempDir tmp_;
  std::optional<std::string> saved_tmpdir_;
};

}  // namespace quorvane::testing
