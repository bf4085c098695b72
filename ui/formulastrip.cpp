// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formulastrip.h"

#include "ui/fonts.h"
#include "ui/screentext.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

namespace {

// 72 pixels per inch, so that a font's point size is its size in pixels;
// 2835 dots a metre read back as 72 whole dots an inch.
constexpr int kPointPerPixelDotsPerMeter = 2835;

QImage ReferenceBitmap() {
  QImage image(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterX(kPointPerPixelDotsPerMeter);
  image.setDotsPerMeterY(kPointPerPixelDotsPerMeter);
  return image;
}

QFont StripFontAt(qreal ratio) {
  QFont font = StripFont();
  font.setPointSizeF(font.pixelSize() * ratio);
  return font;
}

}  // namespace

StripPicture::StripPicture(QSize size, qreal ratio)
    : size_(size),
      ratio_(ratio),
      font_(StripFontAt(ratio)),
      reference_(ReferenceBitmap()),
      metrics_(font_, &reference_) {}

int StripPicture::Scaled(int length) const {
  return static_cast<int>(std::lround(length * ratio_));
}

void StripPicture::Clear() {
  if (bitmap_.isNull()) {
    bitmap_ = QImage(static_cast<int>(std::ceil(size_.width() * ratio_)),
                     static_cast<int>(std::ceil(size_.height() * ratio_)), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
  }
  FillToBorder(bitmap_, QPoint(Scaled(3), Scaled(3)), kBlack, kNavy);
  bitmap_.setDevicePixelRatio(ratio_);
}

void StripPicture::Draw(std::string_view formula) {
  Clear();
  const int left = Scaled(kLeftMargin);
  const int raised_top = Scaled(kRaisedTop);
  const int letter_top = Scaled(kLetterTop);
  const int subscript_top = Scaled(kSubscriptTop);
  int advance = 0;
  bool coefficient = false;  // digits after a crystal-water dot stay at letter height
  for (char c : formula) {
    const int x = left + advance;
    if (x >= bitmap_.width()) break;
    if (c == '*') c = '.';
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      coefficient = true;
      DrawCharacter(x, raised_top, c);
    } else if (digit && !coefficient) {
      DrawCharacter(x, subscript_top, c);
    } else {
      DrawCharacter(x, letter_top, c);
      coefficient = digit;
    }
    advance += Advance(c);
  }
}

int StripPicture::Advance(char c) { return GlyphFor(c).advance; }

const StripPicture::Glyph& StripPicture::GlyphFor(char c) {
  std::optional<Glyph>& cached = glyphs_[static_cast<unsigned char>(c)];
  if (cached) return *cached;
  const QString text = ToQString(std::string(1, c));
  Glyph glyph;
  glyph.advance = metrics_.horizontalAdvance(text);
  // Room round the cell for ink that reaches past it.
  const int margin = metrics_.height();
  QImage scratch(glyph.advance + 2 * margin, 3 * metrics_.height(), QImage::Format_RGB32);
  scratch.setDotsPerMeterX(kPointPerPixelDotsPerMeter);
  scratch.setDotsPerMeterY(kPointPerPixelDotsPerMeter);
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

void StripPicture::DrawCharacter(int x, int y, char c) {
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

FormulaStrip::FormulaStrip(QWidget* parent) : QWidget(parent) {
  setAccessibleDescription("The formula as typed");
}

StripPicture& FormulaStrip::Picture() {
  const qreal ratio = devicePixelRatioF();
  if (picture_ && picture_->ratio() == ratio) return *picture_;
  picture_.emplace(size(), ratio);
  if (cleared_) picture_->Draw(formula_);
  return *picture_;
}

void FormulaStrip::Clear() {
  Picture().Clear();
  cleared_ = true;
  formula_.clear();
  update();
}

void FormulaStrip::ShowFormula(std::string_view formula) {
  Picture().Draw(formula);
  cleared_ = true;
  formula_ = formula;
  update();
  // A screen reader reads the strip's name: the formula as typed.
  setAccessibleName(ToQString(formula_));
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

int FormulaStrip::Advance(char c) { return Picture().Advance(c); }

const QImage& FormulaStrip::bitmap() const {
  static const QImage kNone;
  return picture_ ? picture_->image() : kNone;
}

void FormulaStrip::paintEvent(QPaintEvent*) {
  if (!cleared_) return;
  const QImage& image = Picture().image();
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void FormulaStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace pondera
