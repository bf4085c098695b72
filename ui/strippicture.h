// SPDX-License-Identifier: GPL-3.0-or-later
// The formula strip's picture: the formula drawn white on navy as the
// formula reader reads it, counts lowered, dots and charges raised, a
// charge's markup left out, the characters at fault marked and a selection
// shown; and the formula as a screen reader is told it.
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
// Behind selected characters: white on it reads at 5.9 to 1, and it is
// told from the navy beside it at a glance.
constexpr QRgb kSelectionBlue = 0xff2f5fb3;

// A run of characters of the formula shown, 0-based, in characters.
struct CharacterSpan {
  std::size_t first = 0;
  std::size_t count = 0;
  bool Holds(std::size_t index) const { return index >= first && index - first < count; }
};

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
  // underline; the ellipsis does when that character lies beyond it. So
  // do the characters after it up to `fault_length` in all. Selected
  // characters stand on blue; the mark shows over a selection.
  void Draw(const QString& formula, const CharacterReading& reading, std::size_t fault_place = 0,
            std::size_t fault_length = 1, CharacterSpan selected = {});
  void Draw(const QString& formula, std::size_t fault_place = 0);

  // Where the caret stands before the character at `index` (0-based), in
  // device pixels: behind the last character drawn for an index past it,
  // before the ellipsis for one it stands for.
  int CaretX(std::size_t index) const;
  // The cell of the character at `index`, in device pixels; the ellipsis's
  // for one past the edge, an empty rectangle past the end.
  QRect CharacterCell(std::size_t index) const;
  // The place between characters nearest to `x`, in device pixels.
  std::size_t IndexNearest(int x) const;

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
  // cell is the strip's whole height in red, underlined; a selected one's
  // is the whole height in blue.
  enum class Look { kPlain, kSelected, kMarked };
  void DrawCharacter(int x, int y, char32_t c, Look look);
  // The ellipsis at x stands for every character from `shown` on: marked
  // when the fault (if any) reaches among them, else selected when the
  // selection does.
  void DrawEllipsis(int x, std::size_t shown, bool faulty, CharacterSpan fault,
                    CharacterSpan selected);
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
  // The left edges of the characters drawn by the last Draw, then where the
  // last of them ends; and, when the formula goes on past the edge, where
  // the ellipsis stands.
  std::vector<int> edges_;
  std::optional<int> ellipsis_x_;
};

// The formula as read, in plain characters: counts as ordinary digits,
// every dot as "·", a superscript charge as "^2-". `offsets` gets where each
// character of the formula starts in it, then its end.
QString SpokenFormula(const QString& formula, const CharacterReading& reading,
                      std::vector<int>& offsets);
// Where each character of `formula` starts in its UTF-16 units, then its
// end. A character is a code point, a lone surrogate one of its own.
std::vector<int> TypedOffsets(const QString& formula);
// The index of the character that a table of offsets as above puts
// `offset` in.
std::size_t IndexIn(const std::vector<int>& offsets, int offset);

}  // namespace pondera
