// What a form needs beyond the places of its controls: boxes that do not cover each other, the
// keyboard's order, lists that open wide enough.
#pragma once

#include <initializer_list>

class QComboBox;
class QWidget;

namespace quorvane::forms::qt {

// Settles the controls placed on `container` and, inside it, on each frame: a control that runs
// into a sibling below it (or beside it, when both start at the same height) ends where the
// sibling begins, and a control that reaches past its container's edge, or into a frame's
// title, is cut at it. The forms were drawn with boxes that overlap by a line's gap where their
// texts do not; here every box keeps to itself.
void settle(QWidget* container);

// Tab visits `controls` in this order, and Shift+Tab the other way. An option group is visited
// once, at its selected option (give any option of the group); the arrow keys move within it.
// The first control has the focus when the window opens.
void set_tab_order(std::initializer_list<QWidget*> controls);

// Lets the drop-down's list open wide enough for its longest item, wider than the closed box
// when need be; call it after the items change.
void fit_list_to_items(QComboBox* combo);

}  // namespace quorvane::forms::qt
