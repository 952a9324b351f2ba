#include "forms/startup.h"

#include <cstdio>

#include "app/application_settings.h"
#include "app/program_values.h"
#include "app/window_placement.h"
#include "core/error_reporter.h"
#include "core/ui_services.h"
#include "forms/about_box.h"

namespace quorvane::forms {

void Startup_ReadSettings() {
  app::BrowserPath_Get();
  core::silently([] { app::default_output_directory() = app::DefOutDir_Read(); });
}

void Startup_Interactive(MainWindow& main) {
  show_about_box();
  app::FonsterPlacering_Hamta(main.frame());
  main.Show();
  Startup_ReadSettings();
  core::ui().set_pointer(core::Pointer::Busy);
  core::ui().set_pointer(core::Pointer::Normal);
}

int Startup_Batch(const std::string& definition_path) {
  app::command_line_definition_path() = definition_path;
  std::fprintf(stderr, "quorvane: batch runs are not built yet (%s was not generated)\n", definition_path.c_str());
  return 1;
}

}  // namespace quorvane::forms
