// SPDX-License-Identifier: GPL-3.0-or-later
// The strip at the top of the main window that shows the formula being
// typed: white on navy, digits lowered as subscripts, the crystal-water dot
// raised, and digits after the dot at letter height. It keeps its own
// bitmap at the screen's resolution, so what was drawn stays until the next
// redraw.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pondera {

constexpr QRgb kNavy = 0xff000080;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

// Fills with `fill`, from `start`, every pixel connected to it (sideways or
// up and down) that is not of the colour `border`; pixels of that colour stop
// the fill.
void FillToBorder(QImage& bitmap, QPoint start, QRgb border, QRgb fill);

// The strip's picture at one device pixel ratio: a bitmap of the strip's
// size in device pixels, the characters drawn at that resolution by the
// strip's font at that many times its size, never a smaller picture
// enlarged. Places and sizes scale with the ratio, rounded to whole device
// pixels; at ratio 1 they are the strip's own logical pixels.
class StripPicture {
 public:
  StripPicture(QSize size, qreal ratio);

  // Paints the whole picture navy. The first use gives it a white bitmap;
  // it holds nothing black, so the fill from (3, 3) up to black covers all
  // of it.
  void Clear();
  // Clears the picture and draws `formula` from the left, character by
  // character, until the right edge: a long paste neither wraps round over
  // the start nor slows typing down. "*" is drawn as the dot.
  void Draw(std::string_view formula);

  // How far a character moves the next one on, in device pixels.
  int Advance(char c);
  qreal ratio() const { return ratio_; }
  // In device pixels, with the ratio as its device pixel ratio.
  const QImage& image() const { return bitmap_; }

 private:
  // A character as the font draws it: its advance and the pixels it inks,
  // relative to the top left of its cell. The font is drawn in one colour
  // on whole pixels, so a character looks the same wherever it stands and
  // is rasterised once.
  struct Glyph {
    int advance = 0;
    std::vector<QPoint> ink;
  };
  const Glyph& GlyphFor(char c);
  // Paints the character's cell navy, then its ink white; ink that reaches
  // past the cell stays until a later cell covers it.
  void DrawCharacter(int x, int y, char c);
  // A length in the strip's logical pixels, in device pixels.
  int Scaled(int length) const;

  QSize size_;
  qreal ratio_;
  QImage bitmap_;
  QFont font_;
  // Measured on a bitmap of 72 pixels per inch, where a point is a pixel:
  // the font's size is then its size in device pixels, fractions included.
  QImage reference_;
  QFontMetrics metrics_;
  std::array<std::optional<Glyph>, 256> glyphs_;
};

class FormulaStrip : public QWidget {
  Q_OBJECT

 public:
  explicit FormulaStrip(QWidget* parent);

  // Paints the whole strip navy.
  void Clear();
  // Clears the strip and draws `formula`; what the strip exposes to a
  // screen reader follows.
  void ShowFormula(std::string_view formula);

  // How far a character moves the next one on, in device pixels.
  int Advance(char c);
  // The picture at the ratio of the screen the strip was last drawn for;
  // a null image before the first Clear.
  const QImage& bitmap() const;

 signals:
  // A left click released on the strip.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The picture for the screen the strip is on now: moved to a screen of
  // another ratio, the strip draws what it showed again at the new one.
  StripPicture& Picture();

  std::optional<StripPicture> picture_;
  bool cleared_ = false;
  std::string formula_;  // what the strip shows
};

}  // namespace pondera
