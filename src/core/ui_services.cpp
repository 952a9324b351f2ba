#include "core/ui_services.h"

#include <cstdio>

namespace quorvane::core {

namespace {
ConsoleUi& console_ui() {
  static ConsoleUi console;
  return console;
}
UiServices* g_ui = nullptr;
}  // namespace

UiServices& ui() { return g_ui ? *g_ui : console_ui(); }

void set_ui(UiServices* services) { g_ui = services; }

void ConsoleUi::message_box(const std::string& text, const std::string& title, MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
}

std::optional<std::string> ConsoleUi::file_dialog(const FileDialogRequest&) {
  // Nobody is there to choose: the same as a cancelled dialog.
  return std::nullopt;
}

void ConsoleUi::status_text(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

bool ConsoleUi::show_modal(ModalForm&) { return false; }

}  // namespace quorvane::core
