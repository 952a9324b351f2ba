#include "forms/qt/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace quorvane::forms::qt {

namespace {
const QColor kNavy(0x18, 0x3a, 0x6b);
const QColor kTeal(0x0f, 0x7c, 0x8c);
const QColor kAmber(0xf2, 0xa9, 0x3b);
const QColor kPaper(0xfb, 0xfa, 0xf5);

// The square tile of the logo, with its page and table, in the square `box`.
void paint_tile(QPainter& p, const QRectF& box) {
  const double u = box.width() / 64.0;  // drawn on a 64-unit grid
  auto at = [&](double x, double y, double w, double h) { return QRectF(box.x() + x * u, box.y() + y * u, w * u, h * u); };

  QLinearGradient sky(box.topLeft(), box.bottomLeft());
  sky.setColorAt(0, kTeal);
  sky.setColorAt(1, kNavy);
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(box, 10 * u, 10 * u);

  // The page with a folded corner.
  QPainterPath page;
  const QRectF sheet = at(12, 8, 40, 48);
  page.moveTo(sheet.topLeft());
  page.lineTo(sheet.right() - 10 * u, sheet.top());
  page.lineTo(sheet.right(), sheet.top() + 10 * u);
  page.lineTo(sheet.bottomRight());
  page.lineTo(sheet.bottomLeft());
  page.closeSubpath();
  p.setBrush(kPaper);
  p.drawPath(page);
  p.setBrush(QColor(0xd6, 0xd3, 0xc8));
  QPainterPath fold;
  fold.moveTo(sheet.right() - 10 * u, sheet.top());
  fold.lineTo(sheet.right() - 10 * u, sheet.top() + 10 * u);
  fold.lineTo(sheet.right(), sheet.top() + 10 * u);
  fold.closeSubpath();
  p.drawPath(fold);

  // The table: an amber caption row and a grid of three columns.
  const QRectF table = at(17, 22, 30, 28);
  p.setBrush(kAmber);
  p.drawRect(at(17, 22, 30, 7));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kNavy, std::max(1.0, 1.6 * u)));
  p.drawRect(table);
  for (int row = 1; row < 4; ++row) {
    const double y = table.top() + row * 7 * u;
    p.drawLine(QPointF(table.left(), y), QPointF(table.right(), y));
  }
  for (int col = 1; col < 3; ++col) {
    const double x = table.left() + col * 10 * u;
    p.drawLine(QPointF(x, table.top() + 7 * u), QPointF(x, table.bottom()));
  }
  // A title line on the page above the table.
  p.setPen(QPen(kTeal, std::max(1.0, 3 * u), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(box.x() + 17 * u, box.y() + 15 * u), QPointF(box.x() + 36 * u, box.y() + 15 * u));
}
}  // namespace

void paint_logo(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(area.width(), area.height() * 0.7);
  const QRectF tile(area.center().x() - side / 2, area.top() + (area.height() * 0.7 - side) / 2, side, side);
  paint_tile(painter, tile);
  // The name under the tile.
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(std::max(8, static_cast<int>(area.height() * 0.085)));
  painter.setFont(font);
  painter.setPen(kNavy);
  const QRectF label(area.left(), area.top() + area.height() * 0.72, area.width(), area.height() * 0.14);
  painter.drawText(label, Qt::AlignCenter, "Quorvane");
  font.setBold(false);
  font.setPixelSize(std::max(7, static_cast<int>(area.height() * 0.07)));
  painter.setFont(font);
  painter.setPen(kTeal);
  painter.drawText(QRectF(label.left(), label.bottom(), label.width(), area.height() * 0.12), Qt::AlignCenter, "Light");
  painter.restore();
}

void paint_about_background(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(area.topLeft(), area.bottomLeft());
  sky.setColorAt(0, kNavy);
  sky.setColorAt(0.55, kTeal);
  sky.setColorAt(1, kNavy);
  painter.fillRect(area, sky);

  // Faint table lines across the whole form.
  painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
  for (double y = area.top() + 12; y < area.bottom(); y += 24) painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  for (double x = area.left() + 40; x < area.right(); x += 80) painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));

  const double side = area.height() * 0.28;
  paint_tile(painter, QRectF(area.left() + area.width() * 0.06, area.top() + area.height() * 0.07, side, side));

  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(area.height() * 0.09));
  painter.setFont(font);
  painter.setPen(Qt::white);
  const double text_left = area.left() + area.width() * 0.06 + side + area.width() * 0.05;
  painter.drawText(QRectF(text_left, area.top() + area.height() * 0.08, area.right() - text_left, area.height() * 0.12),
                   Qt::AlignLeft | Qt::AlignVCenter, "Quorvane Light");
  font.setBold(false);
  font.setPixelSize(static_cast<int>(area.height() * 0.045));
  painter.setFont(font);
  painter.setPen(kAmber);
  painter.drawText(QRectF(text_left, area.top() + area.height() * 0.21, area.right() - text_left, area.height() * 0.07),
                   Qt::AlignLeft | Qt::AlignVCenter, "Version 1.0");
  painter.setPen(QColor(0xe6, 0xf2, 0xf4));
  painter.drawText(QRectF(text_left, area.top() + area.height() * 0.28, area.right() - text_left, area.height() * 0.07),
                   Qt::AlignLeft | Qt::AlignVCenter, "Access tables as HTML pages");
  painter.restore();
}

QIcon program_icon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint_tile(painter, QRectF(0, 0, size, size));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace quorvane::forms::qt
