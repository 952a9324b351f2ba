// The controls of a window model without a toolkit: labels, buttons, menu items and option
// buttons as plain state with their click events. A view mirrors them and forwards a person's
// clicks; code that sets an option runs the same click handler as a person's click.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace quorvane::forms {

// What every control has: a caption, an enabled state and a change event for the view.
class Control {
 public:
  explicit Control(std::string caption, bool enabled = true) : caption_(std::move(caption)), enabled_(enabled) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);

  // Raised after any change of the control's state (for a view that mirrors it).
  std::function<void()> on_changed;

 protected:
  void changed();

 private:
  std::string caption_;
  bool enabled_;
};

// A label: its caption is its text.
class Label : public Control {
 public:
  using Control::Control;
};

// A command button or a menu item: clicking runs on_click when enabled.
class CommandButton : public Control {
 public:
  using Control::Control;
  // A person's click (or code's): runs the handler unless the control is disabled.
  void click();
  std::function<void()> on_click;
};

class MenuItem : public CommandButton {
 public:
  using CommandButton::CommandButton;
  // A separator line ("-") has no command.
  bool separator() const { return caption() == "-"; }
};

// An option button: one of a group of which at most one is selected.
class OptionButton : public Control {
 public:
  OptionButton(std::string caption, bool value) : Control(std::move(caption)), value_(value) {}

  bool value() const { return value_; }
  // true selects this option, clears the others of its group and raises the click, as a
  // person's click does (also when it was already selected); false only clears it.
  void set_value(bool on);
  void click() { set_value(true); }

  std::function<void()> on_click;

  // Makes the options one group.
  static void group(std::initializer_list<OptionButton*> options);

 private:
  bool value_;
  std::vector<OptionButton*> mates_;
};

}  // namespace quorvane::forms
