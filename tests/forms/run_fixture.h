// Whole generation runs on the model level: the desktop shell's test set-up (own TMPDIR, config
// directory, scripted Ui) plus a copy of the "products" fixture database, recording programs that
// stand in for the browser and the text viewer, and helpers to read pages and definitions.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/program_values.h"
#include "core/form_routines.h"
#include "definition/definition_words.h"
#include "definition/settings_records.h"
#include "forms/definition_io.h"
#include "forms/main_window.h"
#include "shell_fixture.h"

namespace quorvane::testing {

namespace words = definition::words;

// A Ui that also keeps messages and status texts in one list, in the order they came.
class EventUi : public ScriptedUi {
 public:
  std::vector<std::string> events;
  void message_box(const std::string& text, const std::string& title, core::MessageIcon icon) override {
    events.push_back("message: " + text);
    ScriptedUi::message_box(text, title, icon);
  }
  void status_text(const std::string& text) override {
    events.push_back("status: " + text);
    ScriptedUi::status_text(text);
  }
};

class RunTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    definition::table_settings() = {};
    definition::col_settings() = {};
    std::filesystem::create_directories(tmp_.path() + "/bin");
    keep("PATH", tmp_.path() + "/bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    app::launch_flag() = app::kLaunchYes;
    forms::install_definition_commands(window);
  }

  // A copy of the products fixture in the test's data folder.
  std::string products_db(const std::string& as = "products.mdb") {
    const std::string target = tmp_.path() + "/data/" + as;
    platform::copy_file(std::string(QV_BINARY_DIR) + "/fixtures/products.mdb", target);
    return target;
  }

  // Browse to `path` as a person would.
  void open_database(const std::string& path) {
    ui_.dialog_answers.push_back(path);
    window.cmdBrowse.click();
  }

  // Chooses the source, then (as the Columns dialog would) the output columns, then the sort
  // column, the order and the grid lines, each through the main window.
  void choose(const std::string& source, const std::vector<std::string>& columns, const std::string& sort_by,
              bool ascending, bool grid) {
    core::select_list_item(window.cboTable, source);
    if (!columns.empty()) {
      window.lstColumns.clear();
      for (std::size_t i = 0; i < columns.size(); ++i) {
        window.lstColumns.add_item(columns[i]);
        definition::WorkDef_WriteKey(words::kColumns, std::to_string(i), columns[i]);
      }
    }
    if (!sort_by.empty()) core::select_list_item(window.lstColumns, sort_by);
    (ascending ? window.optAsc : window.OptDesc).click();
    (grid ? window.optGridYes : window.optGridNo).click();
  }

  // A program in the test's bin folder (first on PATH) that writes each argument it gets as one
  // line of `<name>.args`.
  std::string recording_program(const std::string& name) {
    const std::string path = tmp_.path() + "/bin/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record_file(name) << ".part\"\nmv \""
                        << record_file(name) << ".part\" \"" << record_file(name) << "\"\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string record_file(const std::string& name) const { return tmp_.path() + "/" + name + ".args"; }

  // The arguments the recording program got; waits for it to have run (it was started detached).
  std::vector<std::string> recorded(const std::string& name) const {
    const std::string file = record_file(name);
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines(platform::file_exists(file) ? platform::read_file(file) : std::string(), "\n");
  }

  static std::vector<std::string> lines(const std::string& text, const std::string& end) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t at = text.find(end, start);
      if (at == std::string::npos) {
        out.push_back(text.substr(start));
        break;
      }
      out.push_back(text.substr(start, at - start));
      start = at + end.size();
    }
    return out;
  }

  // The page's lines (CR LF line ends), the creation-time line left out.
  static std::vector<std::string> page_lines(const std::string& path) {
    std::vector<std::string> out;
    for (auto& line : lines(platform::read_file(path), "\r\n")) {
      if (line.rfind("Table created: ", 0) != 0) out.push_back(line);
    }
    return out;
  }

  // The caption line of a page, or "" when it has none.
  static std::string caption_line(const std::string& path) {
    for (const auto& line : page_lines(path)) {
      if (line.rfind("<TH ", 0) == 0) return line;
    }
    return {};
  }

  static std::string key_of(const std::string& file, const std::string& section, const std::string& key) {
    return platform::profile_read(file, section, key, "", 500);
  }
  std::string key(const std::string& section, const std::string& key) const {
    return definition::WorkDef_ReadKey(section, key);
  }
  static bool has_section(const std::string& file, const std::string& section) {
    return platform::read_file(file).find("[" + section + "]\n") != std::string::npos;
  }

  std::string workdef() const { return definition::working_definition_path(); }

  // The "qvl" files in the temporary directory.
  std::vector<std::string> working_files() const {
    std::vector<std::string> names;
    for (const auto& name : temp_files()) {
      if (std::filesystem::path(name).filename().string().rfind("qvl", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  forms::MainWindow window;
};

}  // namespace quorvane::testing
