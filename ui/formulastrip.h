// SPDX-License-Identifier: GPL-3.0-or-later
// The strip at the top of the main window that shows the formula being
// typed, white on navy, as the formula reader reads it: counts lowered as
// subscripts (a "₂" drawn as a lowered 2, so H₂O looks like H2O), every dot
// raised and drawn as the full stop, coefficients at letter height, charges
// raised. What cannot be read is drawn as it looks. A formula too long for
// the strip ends in an ellipsis, and the character at fault in a formula
// that gave ERROR! can be marked. It keeps its own bitmap at the screen's
// resolution, so what was drawn stays until the next redraw. To a screen
// reader it is static text named "Formula" whose value is the formula as
// read.
#pragma once

#include "ui/floodfill.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/formula/formulareader.h"

namespace pondera {

constexpr QRgb kNavy = 0xff000080;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
// The column of the character at fault: white on it reads at 6.5 to 1.
constexpr QRgb kFaultRed = 0xffc00000;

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
  // character, as `reading` (the formula reader's, of the same text) says,
  // until the right edge: a long paste neither wraps round over the start
  // nor slows typing down. When not every character fits, an ellipsis
  // stands after the last one that does. The character at the 1-based
  // `fault_place`, when there is one, stands in a red column over a white
  // underline; the ellipsis does when that character lies beyond it.
  void Draw(const QString& formula, const CharacterReading& reading, std::size_t fault_place = 0);
  void Draw(const QString& formula, std::size_t fault_place = 0);

  // How far a character moves the next one on, in device pixels.
  int Advance(char32_t c);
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
  const Glyph& GlyphFor(char32_t c);
  // Paints the character's cell navy, then its ink white; ink that reaches
  // past the cell stays until a later cell covers it. A marked character's
  // cell is the strip's whole height in red, underlined.
  void DrawCharacter(int x, int y, char32_t c, bool marked);
  void FillRect(const QRect& rect, QRgb colour);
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
  std::unordered_map<char32_t, Glyph> glyphs_;
};

class FormulaStrip : public QWidget {
  Q_OBJECT

 public:
  explicit FormulaStrip(QWidget* parent);

  // Paints the whole strip navy.
  void Clear();
  // Clears the strip and draws `formula` as it is read, unmarked; what the
  // strip tells a screen reader follows.
  void ShowFormula(const QString& formula);
  // Marks the character at the 1-based `place` of the formula shown as the
  // one at fault; 0 takes the mark away.
  void MarkFault(std::size_t place);
  std::size_t fault_place() const { return fault_place_; }
  // The formula as read, in plain characters: counts as ordinary digits,
  // every dot as "·", a superscript charge as "^2-". The strip's value for
  // a screen reader.
  const QString& spoken_formula() const { return spoken_; }

  // How far a character moves the next one on, in device pixels.
  int Advance(char32_t c);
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

  void Redraw();

  std::optional<StripPicture> picture_;
  bool cleared_ = false;
  QString formula_;  // what the strip shows
  CharacterReading reading_;
  std::size_t fault_place_ = 0;
  QString spoken_;
};

}  // namespace pondera
