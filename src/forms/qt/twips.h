// Twips (1440 to the inch) and the screen's pixels: the window layouts and placements are
// given in twips and converted through the screen's logical DPI (15 twips a pixel at 96 DPI).
#pragma once

#include <QRect>

#include "core/form_routines.h"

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

// Puts `widget` at left, top with the size width x height, all in twips relative to its parent.
void place(QWidget* widget, int left, int top, int width, int height);

}  // namespace quorvane::forms::qt
