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

}  // namespace quorvane::forms
