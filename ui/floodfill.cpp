// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/floodfill.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pondera {

namespace {

QRgb* Row(QImage& bitmap, int row) { return reinterpret_cast<QRgb*>(bitmap.scanLine(row)); }

// Whether any pixel of `bitmap` has the colour `rgb`, its alpha not counted.
bool HasColour(QImage& bitmap, QRgb rgb) {
  for (int row = 0; row < bitmap.height(); ++row) {
    const QRgb* pixels = Row(bitmap, row);
    if (std::any_of(pixels, pixels + bitmap.width(),
                    [rgb](QRgb pixel) { return (pixel & RGB_MASK) == rgb; })) {
      return true;
    }
  }
  return false;
}

// The fill by spans, each pixel filled once: a fill colour that differs from
// the border would otherwise be refilled for ever.
class SpanFill {
 public:
  SpanFill(QImage& bitmap, QRgb border_rgb, QRgb fill_pixel)
      : bitmap_(bitmap),
        width_(bitmap.width()),
        height_(bitmap.height()),
        border_rgb_(border_rgb),
        fill_pixel_(fill_pixel),
        seen_(static_cast<std::size_t>(width_) * height_, 0) {}

  void From(QPoint start) {
    std::vector<QPoint> todo{start};
    while (!todo.empty()) {
      const QPoint p = todo.back();
      todo.pop_back();
      if (Open(p.x(), p.y())) FillSpanAt(p, todo);
    }
  }

 private:
  // Neither filled yet nor of the border colour.
  bool Open(int column, int row) {
    return !seen_[Index(column, row)] && (Row(bitmap_, row)[column] & RGB_MASK) != border_rgb_;
  }

  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * width_ + column;
  }

  // Fills the open span through `p` and adds, in the rows above and below
  // it, the first pixel of every open run that the span touches.
  void FillSpanAt(QPoint p, std::vector<QPoint>& todo) {
    const int row = p.y();
    int left = p.x();
    int right = p.x();
    while (left > 0 && Open(left - 1, row)) --left;
    while (right + 1 < width_ && Open(right + 1, row)) ++right;
    QRgb* pixels = Row(bitmap_, row);
    for (int column = left; column <= right; ++column) {
      seen_[Index(column, row)] = 1;
      pixels[column] = fill_pixel_;
    }
    for (const int next : {row - 1, row + 1}) {
      if (next >= 0 && next < height_) AddRunStarts(next, left, right, todo);
    }
  }

  void AddRunStarts(int row, int left, int right, std::vector<QPoint>& todo) {
    for (int column = left; column <= right; ++column) {
      if (Open(column, row) && (column == left || !Open(column - 1, row))) {
        todo.push_back(QPoint(column, row));
      }
    }
  }

  QImage& bitmap_;
  const int width_;
  const int height_;
  const QRgb border_rgb_;
  const QRgb fill_pixel_;
  std::vector<char> seen_;
};

}  // namespace

void FillToBorder(QImage& bitmap, QPoint start, QRgb border, QRgb fill) {
  const QRgb border_rgb = border & RGB_MASK;
  const QRgb fill_pixel = fill | ~RGB_MASK;
  if (!bitmap.rect().contains(start)) return;
  // The usual case: no pixel of the border colour at all, so the fill
  // covers the whole bitmap.
  if (!HasColour(bitmap, border_rgb)) {
    for (int row = 0; row < bitmap.height(); ++row) {
      std::fill_n(Row(bitmap, row), bitmap.width(), fill_pixel);
    }
    return;
  }
  SpanFill(bitmap, border_rgb, fill_pixel).From(start);
}

}  // namespace pondera
