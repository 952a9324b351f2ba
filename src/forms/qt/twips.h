// Twips (1440 to the inch) and the screen's pixels. Window placements on the screen are given in
// twips and converted through the screen's logical DPI (15 twips a pixel at 96 DPI). The places
// and sizes of the controls inside a window were drawn for one font and are converted for the
// font the window is shown with (form_scale).
#pragma once

#include <QRect>

#include "core/form_routines.h"

class QFont;
class QWidget;

namespace quorvane::forms::qt {

struct TwipScale {
  double dpi_x = 96.0;
  double dpi_y = 96.0;

  int x_px(int twips) const;
  int y_px(int twips) const;
  int x_twips(int px) const;
  int y_twips(int px) const;
  QRect to_px(const core::Geometry& g) const;
  core::Geometry to_twips(const QRect& r) const;
};

// The scale of the primary screen (96 DPI when there is none).
TwipScale screen_scale();

// The forms were drawn for an 8-point font at 96 DPI, whose letters average 6 pixels across and
// whose lines are 13 pixels high, in frames whose titles took 16 pixels. A form shown with
// another font is scaled by the ratio of that font to the one drawn for: the largest of the
// ratios of the letters, the lines and the frames' titles (as the style draws them), applied
// across and down alike, so that every text keeps the room it was drawn with and the form keeps
// its proportions. The screen's DPI acts through the font's pixels: 8 points at 144 DPI lay out
// as 12 at 96.
double font_ratio(const QFont& font);
TwipScale form_scale(const QFont& font);

// A place in twips, relative to the container, in pixels for `font`. Edges are scaled, not
// sizes, so that controls drawn edge to edge stay so.
QRect form_rect(const QFont& font, const core::Geometry& place);

// Puts `widget` at left, top with the size width x height, all in twips relative to its parent,
// scaled for the widget's font.
void place(QWidget* widget, int left, int top, int width, int height);

// Fixes the size of a form's client area at width x height twips, scaled for the form's font.
void set_form_size(QWidget* form, int width, int height);

}  // namespace quorvane::forms::qt
