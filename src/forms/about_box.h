// The about box: the product's artwork and credits, shown modally as the splash at an
// interactive start and from the About menu. It closes itself 3500 ms after it loads, or at
// once on OK; every showing loads it afresh.
#pragma once

#include <string>
#include <string_view>

#include "core/ui_services.h"

namespace quorvane::forms {

class AboutBox : public core::ModalForm {
 public:
  static constexpr const char* kFormName = "frmAbout";
  static constexpr const char* kCaption = "Quorvane Light";
  static constexpr int kCloseAfterMs = 3500;
  static constexpr const char* kAuthor = "The Quorvane Light developers";
  static constexpr const char* kEmail = "quorvane@quorvane.example";
  static constexpr const char* kHomePage = "https://quorvane.example/light/";
  static constexpr const char* kOk = "&OK";

  std::string_view form_name() const override { return kFormName; }

  // The credits, one item a line: "Made by:", the author, "E-mail:", the address, "WWW: " + page.
  static std::string credits();
};

// Shows a freshly loaded about box modally through the program-wide Ui.
void show_about_box();

}  // namespace quorvane::forms
