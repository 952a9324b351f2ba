#include "forms/qt/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quorvane::forms::qt {

namespace {

int scaled(int value, double from, double to) { return static_cast<int>(std::lround(value * to / from)); }

// The font the forms were drawn for, in pixels at 96 DPI, and the room its frames gave their
// titles: a frame's first control stood 16 pixels below the frame's top.
constexpr double kDrawnLetterWidth = 6.0;
constexpr double kDrawnLineHeight = 13.0;
constexpr double kDrawnTitleRoom = 16.0;
constexpr double kDrawnDpi = 96.0;

// How far below a frame's top the style lets its controls begin, for `font`.
double title_room(const QFont& font) {
  QStyleOptionGroupBox option;
  option.fontMetrics = QFontMetrics(font);
  option.rect = QRect(0, 0, 1000, 1000);
  option.text = QStringLiteral("Xg");
  option.textAlignment = Qt::AlignLeft;
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return QApplication::style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, nullptr).top();
}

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

double font_ratio(const QFont& font) {
  const QFontMetricsF metrics(font);
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const double letter_width = metrics.horizontalAdvance(letters) / letters.size();
  return std::max({letter_width / kDrawnLetterWidth, metrics.height() / kDrawnLineHeight,
                   title_room(font) / kDrawnTitleRoom});
}

TwipScale form_scale(const QFont& font) {
  const double dpi = kDrawnDpi * font_ratio(font);
  return {dpi, dpi};
}

QRect form_rect(const QFont& font, const core::Geometry& place) {
  const TwipScale s = form_scale(font);
  const int x = s.x_px(place.left);
  const int y = s.y_px(place.top);
  return QRect(x, y, s.x_px(place.left + place.width) - x, s.y_px(place.top + place.height) - y);
}

void place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(form_rect(widget->font(), {left, top, width, height}));
}

void set_form_size(QWidget* form, int width, int height) {
  const TwipScale s = form_scale(form->font());
  form->setFixedSize(s.x_px(width), s.y_px(height));
}

}  // namespace quorvane::forms::qt
