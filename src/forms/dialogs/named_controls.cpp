#include "forms/dialogs/named_controls.h"

#include "core/error.h"

namespace quorvane::forms {

template <class T>
T& NamedControls::find(std::string_view name) const {
  const auto found = controls_.find(name);
  if (found != controls_.end()) {
    if (T* const* control = std::get_if<T*>(&found->second)) return **control;
  }
  throw core::Failure(core::err::ItemNotFound, std::string(name));
}

template TextBox& NamedControls::find<TextBox>(std::string_view) const;
template CheckBox& NamedControls::find<CheckBox>(std::string_view) const;
template OptionGroup& NamedControls::find<OptionGroup>(std::string_view) const;
template core::ListModel& NamedControls::find<core::ListModel>(std::string_view) const;

}  // namespace quorvane::forms
