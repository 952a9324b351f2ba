#include "core/form_routines.h"

namespace quorvane::core {

Geometry centred(Geometry form, int screen_width, int screen_height) {
  constexpr int kMargin = 100;
  int left = (screen_width - form.width) / 2;
  int top = (screen_height - form.height) / 2;
  if (left < kMargin || left + form.width > screen_width) left = kMargin;
  if (top < kMargin || top + form.height > screen_height) top = kMargin;
  form.left = left;
  form.top = top;
  return form;
}

void select_list_item(ListModel& list, const std::string& text) {
  for (int i = 0; i < list.count(); ++i) {
    if (list.item(i) == text) {
      list.set_list_index(i);
      return;
    }
  }
}

void fill_size_list(ListModel& list) {
  list.clear();
  for (char size = '1'; size <= '7'; ++size) list.add_item(std::string(1, size));
}

}  // namespace quorvane::core
