#include "ui/formulastrip.h"

#include "ui/windowsupport.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <string>

namespace pondera {

namespace {

// Where the characters stand in the strip: two pixels in from the left; a
// letter's cell two pixels below the top edge lowered by three, a subscript
// by seven.
constexpr int kLeftMargin = 2;
constexpr int kRaisedTop = 2;
constexpr int kLetterTop = 5;
constexpr int kSubscriptTop = 9;

}  // namespace

void FillToBorder(QImage& bitmap, QPoint start, QRgb border, QRgb fill) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  const QRgb border_rgb = border & RGB_MASK;
  const QRgb fill_pixel = fill | ~RGB_MASK;
  auto line = [&](int row) { return reinterpret_cast<QRgb*>(bitmap.scanLine(row)); };
  if (start.x() < 0 || start.y() < 0 || start.x() >= width || start.y() >= height) return;

  // The usual case: no pixel of the border colour at all, so the fill
  // covers the whole bitmap.
  bool border_seen = false;
  for (int row = 0; row < height && !border_seen; ++row) {
    const QRgb* pixels = line(row);
    for (int column = 0; column < width; ++column) {
      border_seen |= (pixels[column] & RGB_MASK) == border_rgb;
    }
  }
  if (!border_seen) {
    for (int row = 0; row < height; ++row) std::fill_n(line(row), width, fill_pixel);
    return;
  }

  // By spans, each pixel filled once: a fill colour that differs from the
  // border would otherwise be refilled for ever.
  std::vector<char> seen(static_cast<std::size_t>(width) * height, 0);
  auto open = [&](int column, int row) {
    return !seen[static_cast<std::size_t>(row) * width + column] &&
           (line(row)[column] & RGB_MASK) != border_rgb;
  };
  std::vector<QPoint> todo{start};
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    const int row = p.y();
    if (!open(p.x(), row)) continue;
    int left = p.x();
    int right = p.x();
    while (left > 0 && open(left - 1, row)) --left;
    while (right + 1 < width && open(right + 1, row)) ++right;
    QRgb* pixels = line(row);
    for (int column = left; column <= right; ++column) {
      seen[static_cast<std::size_t>(row) * width + column] = 1;
      pixels[column] = fill_pixel;
    }
    for (const int next : {row - 1, row + 1}) {
      if (next < 0 || next >= height) continue;
      for (int column = left; column <= right; ++column) {
        if (open(column, next) && (column == left || !open(column - 1, next))) {
          todo.push_back(QPoint(column, next));
        }
      }
    }
  }
}

FormulaStrip::FormulaStrip(QWidget* parent)
    : QWidget(parent), font_(StripFont()), metrics_(font_) {}

void FormulaStrip::Clear() {
  if (bitmap_.isNull()) {
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
  }
  FillToBorder(bitmap_, QPoint(3, 3), kBlack, kNavy);
  update();
}

void FormulaStrip::ShowFormula(std::string_view formula) {
  Clear();
  int advance = 0;
  bool coefficient = false;  // digits after a crystal-water dot stay at letter height
  for (char c : formula) {
    const int x = kLeftMargin + advance;
    if (x >= width()) break;
    if (c == '*') c = '.';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      coefficient = true;
      DrawCharacter(x, kRaisedTop, c);
    } else if (digit && !coefficient) {
      DrawCharacter(x, kSubscriptTop, c);
    } else {
      DrawCharacter(x, kLetterTop, c);
      coefficient = digit;
    }
    advance += Advance(c);
  }
}

int FormulaStrip::Advance(char c) { return GlyphFor(c).advance; }

const FormulaStrip::Glyph& FormulaStrip::GlyphFor(char c) {
  std::optional<Glyph>& cached = glyphs_[static_cast<unsigned char>(c)];
  if (cached) return *cached;
  const QString text = ToQString(std::string(1, c));
  Glyph glyph;
  glyph.advance = metrics_.horizontalAdvance(text);
  // Room round the cell for ink that reaches past it.
  const int margin = metrics_.height();
  QImage scratch(glyph.advance + 2 * margin, 3 * metrics_.height(), QImage::Format_RGB32);
  scratch.fill(kNavy);
  QPainter painter(&scratch);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font_);
  painter.setPen(QColor::fromRgb(kWhite));
  painter.drawText(margin, margin + metrics_.ascent(), text);
  painter.end();
  for (int y = 0; y < scratch.height(); ++y) {
    const QRgb* pixels = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < scratch.width(); ++x) {
      if ((pixels[x] & RGB_MASK) != (kNavy & RGB_MASK))
        glyph.ink.emplace_back(x - margin, y - margin);
    }
  }
  cached = std::move(glyph);
  return *cached;
}

void FormulaStrip::DrawCharacter(int x, int y, char c) {
  const Glyph& glyph = GlyphFor(c);
  const QRect cell = QRect(x, y, glyph.advance, metrics_.height()).intersected(bitmap_.rect());
  for (int row = cell.top(); row <= cell.bottom(); ++row) {
    std::fill_n(reinterpret_cast<QRgb*>(bitmap_.scanLine(row)) + cell.left(), cell.width(), kNavy);
  }
  for (const QPoint& offset : glyph.ink) {
    const int column = x + offset.x();
    const int row = y + offset.y();
    if (column < 0 || row < 0 || column >= bitmap_.width() || row >= bitmap_.height()) continue;
    reinterpret_cast<QRgb*>(bitmap_.scanLine(row))[column] = kWhite;
  }
}

void FormulaStrip::paintEvent(QPaintEvent*) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, bitmap_);
}

void FormulaStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace pondera
