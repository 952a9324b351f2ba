// Everything that asks a person something or shows something goes through UiServices: message
// boxes, file dialogs, the status window's text and progress, the mouse pointer and modal forms.
// The desktop binds it to Qt, batch mode without a display to the console, tests to a script.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/secret.h"

namespace quorvane::core {

enum class MessageIcon { None, Information, Exclamation, Critical };
enum class Pointer { Normal, Busy };

// What a file dialog is asked to show; forms prepare it, the Ui shows it.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter;            // "Access databases (*.mdb)|*.mdb|All files (*.*)|*.*"
  std::string default_extension; // without the dot
  std::string initial_dir;
  std::string file_name;         // preset name or path
  bool overwrite_prompt = false;
  bool file_must_exist = false;
  bool path_must_exist = false;
  bool hide_read_only = false;
};

// What the password question shows: the name of the database file that asks for one.
struct PasswordRequest {
  std::string database_name;  // the file's name, without its folder
};

// What the person answered: the password typed, and whether the definition is to keep it when
// it is saved.
struct PasswordAnswer {
  Secret password;
  bool keep = false;
};

// A form shown modally; forms/ models derive from it and the Qt binding finds the view by name.
class ModalForm {
 public:
  virtual ~ModalForm() = default;
  virtual std::string_view form_name() const = 0;
};

class UiServices {
 public:
  virtual ~UiServices() = default;

  // Shows text in a box with a title and waits until the person closes it.
  virtual void message_box(const std::string& text, const std::string& title, MessageIcon icon) = 0;
  // Returns the chosen path, or nothing when the person cancels.
  virtual std::optional<std::string> file_dialog(const FileDialogRequest& request) = 0;

  // The status window: opened by a generation run, told texts and progress, closed at its end.
  virtual void status_open() = 0;
  virtual void status_text(const std::string& text) = 0;
  virtual void progress_range(int minimum, int maximum) = 0;
  virtual void progress_value(int value) = 0;
  virtual void status_close() = 0;

  // The data rows' progress in records, after the first row, every 64th and the last: `written`
  // of `count` (0 or less when the count is not known). The progress bar itself is moved by
  // progress_value; this is for a Ui that shows the figures (the console, now and then).
  virtual void records_written(long long /*written*/, long long /*count*/) {}
  // Asked between the stages of a run, every 256 rows read and every 64 rows written: lets the
  // status window stay alive (repaint, move, answer its Cancel button and Escape) at a bounded
  // rate, and says whether the person has asked to stop the run. Once true it stays true until
  // the status window closes.
  virtual bool cancel_requested() { return false; }

  virtual void set_pointer(Pointer pointer) = 0;
  virtual Pointer pointer() const = 0;

  // Shows a form modally; true when it closed with OK.
  virtual bool show_modal(ModalForm& form) = 0;

  // Asks for the password of an encrypted database (masked entry, OK and Cancel, and a tick box
  // that keeps it in the definition); nothing when the person cancels or no one can be asked.
  virtual std::optional<PasswordAnswer> ask_password(const PasswordRequest& request) = 0;

  // Whether a person can see windows (false in batch mode without a display).
  virtual bool has_screen() const = 0;
};

// The program-wide Ui. A console Ui serves until something else is installed.
UiServices& ui();
// Installs `services` (not owned) as the program-wide Ui; nullptr goes back to the console Ui.
void set_ui(UiServices* services);

// Writes status texts, messages and error reports to standard error and never waits.
class ConsoleUi : public UiServices {
 public:
  void message_box(const std::string& text, const std::string& title, MessageIcon icon) override;
  std::optional<std::string> file_dialog(const FileDialogRequest& request) override;
  void status_open() override {}
  void status_text(const std::string& text) override;
  void progress_range(int, int) override {}
  void progress_value(int) override {}
  // "<written> of <count> records written" (the count left out when it is not known), at most
  // four times a second, and once more for the last record.
  void records_written(long long written, long long count) override;
  void status_close() override {}
  void set_pointer(Pointer pointer) override { pointer_ = pointer; }
  Pointer pointer() const override { return pointer_; }
  bool show_modal(ModalForm& form) override;
  // Nobody is there to type: the same as Cancel. A console never reads a password.
  std::optional<PasswordAnswer> ask_password(const PasswordRequest&) override { return std::nullopt; }
  bool has_screen() const override { return false; }

 private:
  Pointer pointer_ = Pointer::Normal;
  std::chrono::steady_clock::time_point last_progress_{};
  bool progress_started_ = false;
};

}  // namespace quorvane::core
