#include "forms/about_box.h"

#include <string>

namespace quorvane::forms {

std::string AboutBox::credits() {
  return std::string("Made by:\n") + kAuthor + "\nE-mail:\n" + kEmail + "\nWWW: " + kHomePage;
}

void show_about_box() {
  AboutBox box;
  core::ui().show_modal(box);
}

}  // namespace quorvane::forms
