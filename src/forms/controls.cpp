#include "forms/controls.h"

namespace quorvane::forms {

void Control::set_caption(std::string caption) {
  caption_ = std::move(caption);
  changed();
}

void Control::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  changed();
}

void Control::changed() {
  if (on_changed) on_changed();
}

void CommandButton::click() {
  if (enabled() && on_click) on_click();
}

void OptionButton::set_value(bool on) {
  value_ = on;
  if (on) {
    for (OptionButton* mate : mates_) {
      if (mate->value_) {
        mate->value_ = false;
        mate->changed();
      }
    }
  }
  changed();
  if (on && on_click) on_click();
}

void OptionButton::group(std::initializer_list<OptionButton*> options) {
  for (OptionButton* option : options) {
    option->mates_.clear();
    for (OptionButton* other : options) {
      if (other != option) option->mates_.push_back(other);
    }
  }
}

}  // namespace quorvane::forms
