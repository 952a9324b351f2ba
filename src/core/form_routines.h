// Routines every form shares: centring on the screen, choosing a list item by its text, and
// filling a font size list. Geometry is in twips (1440 to the inch).
#pragma once

#include <string>

#include "core/list_model.h"

namespace quorvane::core {

struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Where a form of the given size goes on a screen of the given size: centred, but never closer
// than 100 twips to the left or top edge, and at 100 when it would not fit.
Geometry centred(Geometry form, int screen_width, int screen_height);

// Selects the first item whose text equals `text` exactly; leaves the selection alone otherwise.
void select_list_item(ListModel& list, const std::string& text);

// Clears the list and adds the sizes "1" to "7"; nothing is selected.
void fill_size_list(ListModel& list);

}  // namespace quorvane::core
