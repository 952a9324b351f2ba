#include "forms/file_dialogs.h"

#include "app/program_values.h"
#include "core/error_reporter.h"
#include "core/ui_services.h"

namespace quorvane::forms {

namespace {

void prepare(SharedFileDialog& dialog, const char* pattern, const char* title) {
  dialog.file_name = pattern;
  dialog.filter = pattern;
  dialog.title = title;
}

std::optional<std::string> show(SharedFileDialog& dialog, bool save) {
  core::FileDialogRequest request;
  request.save = save;
  request.title = dialog.title;
  request.filter = dialog.filter;
  std::string extension = dialog.default_extension;
  if (extension.rfind("*.", 0) == 0) extension.erase(0, 2);
  else if (extension.rfind('.', 0) == 0) extension.erase(0, 1);
  request.default_extension = extension;
  request.initial_dir = dialog.initial_dir;
  request.file_name = dialog.file_name;
  // No overwrite prompt and no test that the file exists.
  request.overwrite_prompt = false;
  request.file_must_exist = false;
  std::optional<std::string> chosen = core::ui().file_dialog(request);
  if (chosen) dialog.file_name = *chosen;
  return chosen;
}

}  // namespace

void Dialog_DB(SharedFileDialog& dialog) {
  core::guarded("Dialog_DB", [&] {
    dialog.default_extension = "*.mdb";
    prepare(dialog, "*.mdb", "Open database...");
  });
}

void Dialog_OpenDef(SharedFileDialog& dialog) {
  core::guarded("Dialog_OpenDef", [&] { prepare(dialog, "*.qvd", "Open definition file..."); });
}

void Dialog_SaveDef(SharedFileDialog& dialog) {
  core::guarded("Dialog_SaveDef", [&] {
    dialog.default_extension.clear();
    prepare(dialog, "*.qvd", "Save definition file as...");
  });
}

void Dialog_HTML(SharedFileDialog& dialog) {
  core::guarded("Dialog_HTML", [&] {
    dialog.initial_dir = app::default_output_directory();
    dialog.default_extension.clear();
    prepare(dialog, "*.html", "Save output file as...");
  });
}

std::optional<std::string> ShowOpen(SharedFileDialog& dialog) { return show(dialog, false); }
std::optional<std::string> ShowSave(SharedFileDialog& dialog) { return show(dialog, true); }

}  // namespace quorvane::forms
