#include "definition/work_def.h"

#include "core/error.h"
#include "platform/files.h"
#include "platform/profile_file.h"

namespace quorvane::definition {

std::string& working_definition_path() {
  static std::string path;
  return path;
}

void WorkDef_New() { working_definition_path() = platform::make_temp_file("qvl"); }

void WorkDef_WriteKey(std::string_view section, std::string_view key, std::string_view value) {
  const std::string& path = working_definition_path();
  if (path.empty()) return;
  try {
    platform::profile_write(path, section, key, value);
  } catch (const core::Failure&) {
    // A refused write is lost; the definition keeps its previous value.
  }
}

void WorkDef_WriteKeys(std::string_view section, std::span<const platform::ProfileEntry> entries) {
  const std::string& path = working_definition_path();
  if (path.empty()) return;
  try {
    platform::profile_write_many(path, section, entries);
  } catch (const core::Failure&) {
    // As WorkDef_WriteKey: a refused write is lost.
  }
}

std::string WorkDef_ReadKey(std::string_view section, std::string_view key) {
  return platform::profile_read(working_definition_path(), section, key, "", kMaxValueLength + 1);
}

void WorkDef_CopyTo(const std::string& target) {
  platform::copy_file(working_definition_path(), target);
}

void WorkDef_Delete() { platform::delete_file(working_definition_path()); }

}  // namespace quorvane::definition
