#include "app/working_definition_disposal.h"

#include <filesystem>

#include "core/error_reporter.h"
#include "definition/work_def.h"
#include "platform/files.h"

namespace quorvane::app {

bool is_program_working_definition(const std::string& path) {
  if (path.empty()) return false;
  namespace fs = std::filesystem;
  const fs::path file(path);
  const std::string name = file.filename().string();
  // "qvl" + six characters + ".tmp"
  if (name.size() != 13 || name.rfind("qvl", 0) != 0 || name.substr(9) != ".tmp") return false;
  std::error_code e1, e2;
  const fs::path folder = fs::weakly_canonical(file.parent_path(), e1);
  const fs::path temp = fs::weakly_canonical(fs::path(platform::temp_directory()), e2);
  return !e1 && !e2 && folder == temp;
}

void discard_working_definition() {
  const std::string& path = definition::working_definition_path();
  if (!is_program_working_definition(path)) return;
  core::silently([] { definition::WorkDef_Delete(); });
}

}  // namespace quorvane::app
