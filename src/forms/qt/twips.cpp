#include "forms/qt/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace quorvane::forms::qt {

namespace {
int scaled(int value, double from, double to) { return static_cast<int>(std::lround(value * to / from)); }
}  // namespace

int TwipScale::x_px(int twips) const { return scaled(twips, 1440.0, dpi_x); }
int TwipScale::y_px(int twips) const { return scaled(twips, 1440.0, dpi_y); }
int TwipScale::x_twips(int px) const { return scaled(px, dpi_x, 1440.0); }
int TwipScale::y_twips(int px) const { return scaled(px, dpi_y, 1440.0); }

QRect TwipScale::to_px(const core::Geometry& g) const {
  return QRect(x_px(g.left), y_px(g.top), x_px(g.width), y_px(g.height));
}

core::Geometry TwipScale::to_twips(const QRect& r) const {
  return {x_twips(r.x()), y_twips(r.y()), x_twips(r.width()), y_twips(r.height())};
}

TwipScale screen_scale() {
  TwipScale scale;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    if (screen->logicalDotsPerInchX() > 0) scale.dpi_x = screen->logicalDotsPerInchX();
    if (screen->logicalDotsPerInchY() > 0) scale.dpi_y = screen->logicalDotsPerInchY();
  }
  return scale;
}

void place(QWidget* widget, int left, int top, int width, int height) {
  const TwipScale s = screen_scale();
  widget->setGeometry(s.x_px(left), s.y_px(top), s.x_px(width), s.y_px(height));
}

}  // namespace quorvane::forms::qt
