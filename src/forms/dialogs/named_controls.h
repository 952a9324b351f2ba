// A form's controls looked up by name, for operations that serve any form holding controls of
// given names and kinds (the settings records' transfers to and from a dialog). Asking for a
// name the form does not hold, or for the wrong kind, is a failure.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "core/list_model.h"
#include "forms/dialogs/dialog_controls.h"

namespace quorvane::forms {

class NamedControls {
 public:
  void add(std::string name, TextBox& control) { controls_[std::move(name)] = &control; }
  void add(std::string name, CheckBox& control) { controls_[std::move(name)] = &control; }
  void add(std::string name, OptionGroup& control) { controls_[std::move(name)] = &control; }
  void add(std::string name, core::ListModel& control) { controls_[std::move(name)] = &control; }

  // Each throws core::Failure 3265 when no control of that name and kind is there.
  TextBox& text_box(std::string_view name) const { return find<TextBox>(name); }
  CheckBox& check_box(std::string_view name) const { return find<CheckBox>(name); }
  OptionGroup& option_group(std::string_view name) const { return find<OptionGroup>(name); }
  core::ListModel& list(std::string_view name) const { return find<core::ListModel>(name); }

  bool contains(std::string_view name) const { return controls_.find(name) != controls_.end(); }

 private:
  using Entry = std::variant<TextBox*, CheckBox*, OptionGroup*, core::ListModel*>;

  template <class T>
  T& find(std::string_view name) const;

  std::map<std::string, Entry, std::less<>> controls_;
};

}  // namespace quorvane::forms
