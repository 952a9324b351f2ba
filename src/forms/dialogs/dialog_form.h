// What every modal dialog model shares: its caption, its Tag text, its controls by name, and the
// end of its modal show. A dialog ends through its own buttons only: Unload (OK or Cancel) or
// Hide; either tells the bound view to close. The view places and centres the window; the model
// knows nothing of screens.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/ui_services.h"
#include "forms/dialogs/named_controls.h"

namespace quorvane::forms {

class DialogForm : public core::ModalForm {
 public:
  explicit DialogForm(std::string caption) : caption_(std::move(caption)) {}
  DialogForm(const DialogForm&) = delete;
  DialogForm& operator=(const DialogForm&) = delete;

  const std::string& caption() const { return caption_; }
  void set_caption(std::string caption);

  // Free text the caller and the form hand each other.
  std::string Tag;

  // The controls that operations look up by name.
  const NamedControls& controls() const { return controls_; }

  // Ends the modal show: the form is done with (Unload) or only hidden (Hide, the caller still
  // reads it). Both close the bound view.
  void Unload() { finish(); }
  void Hide() { finish(); }
  // Whether the form has ended its show, and whether it ended through OK.
  bool closed() const { return closed_; }
  bool accepted() const { return accepted_; }

  // Set by the bound view: closes the window (after Unload or Hide) / mirrors the caption.
  std::function<void()> on_close;
  std::function<void()> on_changed;

 protected:
  // OK handlers call this before they end the show.
  void set_accepted() { accepted_ = true; }
  NamedControls& named() { return controls_; }

 private:
  void finish();

  std::string caption_;
  NamedControls controls_;
  bool closed_ = false;
  bool accepted_ = false;
};

}  // namespace quorvane::forms
