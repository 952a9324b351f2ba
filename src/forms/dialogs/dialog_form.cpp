#include "forms/dialogs/dialog_form.h"

namespace quorvane::forms {

void DialogForm::set_caption(std::string caption) {
  caption_ = std::move(caption);
  if (on_changed) on_changed();
}

void DialogForm::finish() {
  closed_ = true;
  if (on_close) on_close();
}

}  // namespace quorvane::forms
