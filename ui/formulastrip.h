// The strip at the top of the main window that shows the formula being
// typed: white on navy, digits lowered as subscripts, the crystal-water dot
// raised, and digits after the dot at letter height. It keeps its own
// bitmap, so what was drawn stays until the next redraw.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QWidget>

#include <array>
#include <optional>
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

class FormulaStrip : public QWidget {
  Q_OBJECT

 public:
  explicit FormulaStrip(QWidget* parent);

  // Paints the whole strip navy. The first use gives the strip a white
  // bitmap of its size; the strip holds nothing black, so the fill from
  // (3, 3) up to black covers all of it.
  void Clear();
  // Clears the strip and draws `formula` from the left, character by
  // character, until the right edge: a long paste neither wraps round over
  // the start nor slows typing down. "*" is drawn as the dot.
  void ShowFormula(std::string_view formula);

  // How far a character moves the next one on.
  int Advance(char c);
  const QImage& bitmap() const { return bitmap_; }

 signals:
  // A left click released on the strip.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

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

  QImage bitmap_;
  QFont font_;
  QFontMetrics metrics_;
  std::array<std::optional<Glyph>, 256> glyphs_;
};

}  // namespace pondera
