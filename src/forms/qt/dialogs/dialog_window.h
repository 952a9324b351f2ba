// What the dialogs' windows share: a fixed-border modal window without a close box, minimise or
// maximise button, its client area sized in twips for the desktop's font, centred on the screen
// when shown, the caption mirrored from the model, and the end of its show. Esc (and a close
// asked for by the window system) clicks the model's Cancel button, so the dialog still ends only
// through OK or Cancel; the window closes when the model unloads or hides itself.
#pragma once

#include <QDialog>

#include "forms/qt/dialogs/dialog_binder.h"

namespace quorvane::forms {
class CommandButton;
class DialogForm;
}  // namespace quorvane::forms

namespace quorvane::forms::qt {

class DialogWindow : public QDialog {
 public:
  // `width` x `height` twips of client area; `cancel` is the model's Cancel button.
  DialogWindow(DialogForm& form, CommandButton& cancel, int width, int height, DialogBinder::Failures failures,
               QWidget* parent);
  ~DialogWindow() override;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Runs once, when the window is first shown (the form's activation).
  virtual void activated() {}

  DialogBinder binder_;

 private:
  void centre();

  DialogForm& form_;
  CommandButton& cancel_;
  bool shown_ = false;
};

}  // namespace quorvane::forms::qt
