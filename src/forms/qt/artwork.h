// The program's own artwork, drawn rather than loaded: the logo (a page holding a table, on a
// teal-to-navy tile), the window icon made from it, and the about box's background.
#pragma once

#include <QIcon>
#include <QRectF>

class QPainter;

namespace quorvane::forms::qt {

void paint_logo(QPainter& painter, const QRectF& area);
void paint_about_background(QPainter& painter, const QRectF& area);
QIcon program_icon();

}  // namespace quorvane::forms::qt
