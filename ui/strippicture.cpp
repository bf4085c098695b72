// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/strippicture.h"

#include "core/formula/formulatext.h"
#include "ui/fonts.h"
#include "ui/screentext.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>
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
// The mark of the character at fault: a line of one pixel, a pixel above
// the strip's bottom edge.
constexpr int kUnderlineTop = 23;
// The caret reaches from the top of a raised character's cell to the foot
// of a subscript's.
constexpr int kCaretTop = 2;
constexpr int kCaretBottom = 22;

QRgb* Row(QImage& bitmap, int row) { return reinterpret_cast<QRgb*>(bitmap.scanLine(row)); }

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

namespace {

// How high a character stands: a cell raised, at letter height or lowered.
enum class Level { kRaised, kLetter, kSubscript };

struct Cell {
  char32_t glyph;  // what is drawn
  Level level;
};

constexpr char32_t kFullStop = U'.';
// What a charge's markup is drawn as: nothing, its height says it.
constexpr char32_t kNoGlyph = 0;
constexpr char32_t kMiddleDot = U'\u00b7';
constexpr char32_t kEllipsis = U'\u2026';

// The character classes are the formula reader's own, so that what it
// reads as a dot or a subscript is drawn as one.
using formula_text::IsDigit;
using formula_text::IsDot;

// ₀ to ₉ as 0 to 9, or 0 for any other character.
char32_t FromSubscript(char32_t c) {
  const int digit = formula_text::SubscriptDigitOf(c);
  return digit < 0 ? 0 : static_cast<char32_t>('0' + digit);
}

// The superscript digits and signs as the ordinary ones, or 0.
char32_t FromSuperscript(char32_t c) {
  if (const int digit = formula_text::SuperscriptDigitOf(c); digit >= 0)
    return static_cast<char32_t>('0' + digit);
  const int sign = formula_text::SuperscriptSignOf(c);
  return sign > 0 ? U'+' : sign < 0 ? U'-' : 0;
}

// Every dot is drawn as the full stop, and a subscript or superscript
// digit or sign as the ordinary one: its height says what it is, and H₂O
// looks exactly like H2O.
char32_t PlainGlyph(char32_t c) {
  if (IsDot(c)) return kFullStop;
  if (const char32_t digit = FromSubscript(c)) return digit;
  if (const char32_t plain = FromSuperscript(c)) return plain;
  return c;
}

// Where the text cannot be read, each character stands where it looks as if
// it belongs, so that the strip does not jump about while a formula is
// typed: dots and superscripts raised, subscripts lowered, and digits
// lowered unless they begin a part (at the start, after a dot, blanks
// between).
class CellReader {
 public:
  Cell Next(char32_t c, CharacterRole role) {
    Cell cell{PlainGlyph(c), Level::kLetter};
    switch (role) {
      case CharacterRole::kSymbol:
      case CharacterRole::kCoefficient:
      case CharacterRole::kBracket:
      case CharacterRole::kBlank:
        break;
      case CharacterRole::kCount:
      case CharacterRole::kSubscript:
        cell.level = Level::kSubscript;
        break;
      case CharacterRole::kDot:
        cell.level = Level::kRaised;
        break;
      case CharacterRole::kCharge:
        // "^2-" and "{2-}" look like "²⁻": the caret and the braces only
        // say that a charge is meant, which its height says on the strip.
        cell.level = Level::kRaised;
        if (c == '^' || c == '{' || c == '}') cell.glyph = kNoGlyph;
        break;
      case CharacterRole::kLabel:
        // A mass number stands raised before its symbol, "^13C" as "¹³C".
        cell.level = Level::kRaised;
        if (c == '^') cell.glyph = kNoGlyph;
        break;
      case CharacterRole::kError:
      case CharacterRole::kUnread:
        cell.level = LooksLike(c);
        break;
    }
    if (IsDot(c)) {
      part_start_ = true;
    } else if (c != ' ' && !IsDigit(c)) {
      part_start_ = false;
    }
    return cell;
  }

 private:
  Level LooksLike(char32_t c) const {
    if (IsDot(c) || FromSuperscript(c) != 0) return Level::kRaised;
    if (FromSubscript(c) != 0) return Level::kSubscript;
    if (IsDigit(c)) return part_start_ ? Level::kLetter : Level::kSubscript;
    return Level::kLetter;
  }

  bool part_start_ = true;
};

// Calls `each` with every character of `text`, a lone surrogate as U+FFFD
// (one character, as the "?" it is in the formula's UTF-8), until it
// returns false: a long paste is not copied whole on every key.
template <class Each>
void ForEachCharacter(const QString& text, Each each) {
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size;) {
    const QChar unit = text[i];
    char32_t c = unit.unicode();
    qsizetype units = 1;
    if (unit.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(unit, text[i + 1]);
      units = 2;
    } else if (unit.isSurrogate()) {
      c = QChar::ReplacementCharacter;
    }
    if (!each(c)) return;
    i += units;
  }
}

void Append(QString& text, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    text += QChar(QChar::highSurrogate(c));
    text += QChar(QChar::lowSurrogate(c));
  } else {
    text += QChar(static_cast<char16_t>(c));
  }
}

CharacterRole RoleAt(const CharacterReading& reading, std::size_t index) {
  return index < reading.roles.size() ? reading.roles[index] : CharacterRole::kUnread;
}

}  // namespace

void StripPicture::Draw(const QString& formula, std::size_t fault_place) {
  Draw(formula, ReadCharacters(QStringToUtf8(formula)), fault_place);
}

void StripPicture::Draw(const QString& formula, const CharacterReading& reading,
                        std::size_t fault_place, std::size_t fault_length, CharacterSpan selected) {
  Clear();
  const int width = bitmap_.width();
  struct Placed {
    int x;
    int end;
    Cell cell;
  };
  // The characters that fit wholly, before the first that does not.
  std::vector<Placed> placed;
  bool cut = false;
  CellReader cells;
  int x = Scaled(kLeftMargin);
  std::size_t index = 0;
  ForEachCharacter(formula, [&](char32_t c) {
    const Cell cell = cells.Next(c, RoleAt(reading, index));
    const int end = x + (cell.glyph == kNoGlyph ? 0 : Advance(cell.glyph));
    if (end > width) {
      cut = true;
      return false;
    }
    placed.push_back({x, end, cell});
    x = end;
    ++index;
    return true;
  });
  ellipsis_x_.reset();
  if (cut) {
    const int room = Advance(kEllipsis);
    while (!placed.empty() && placed.back().end + room > width) placed.pop_back();
    ellipsis_x_ = placed.empty() ? Scaled(kLeftMargin) : placed.back().end;
  }
  edges_.clear();
  for (const Placed& each : placed) edges_.push_back(each.x);
  edges_.push_back(placed.empty() ? Scaled(kLeftMargin) : placed.back().end);

  const CharacterSpan fault{fault_place - 1, fault_place == 0 ? 0 : fault_length};
  const auto look = [&](std::size_t i) {
    if (fault.Holds(i)) return Look::kMarked;
    return selected.Holds(i) ? Look::kSelected : Look::kPlain;
  };
  const int tops[] = {Scaled(kRaisedTop), Scaled(kLetterTop), Scaled(kSubscriptTop)};
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const Placed& each = placed[i];
    if (each.cell.glyph == kNoGlyph) continue;
    DrawCharacter(each.x, tops[static_cast<int>(each.cell.level)], each.cell.glyph, look(i));
  }
  if (cut) DrawEllipsis(*ellipsis_x_, placed.size(), fault_place != 0, fault, selected);
}

void StripPicture::DrawEllipsis(int x, std::size_t shown, bool faulty, CharacterSpan fault,
                                CharacterSpan selected) {
  Look hidden = Look::kPlain;
  if (faulty && fault.first + fault.count > shown) {
    hidden = Look::kMarked;
  } else if (selected.count != 0 && selected.first + selected.count > shown) {
    hidden = Look::kSelected;
  }
  DrawCharacter(x, Scaled(kLetterTop), kEllipsis, hidden);
}

int StripPicture::CaretX(std::size_t index) const {
  if (edges_.empty()) return Scaled(kLeftMargin);
  if (index < edges_.size()) return edges_[index];
  return ellipsis_x_ ? *ellipsis_x_ : edges_.back();
}

QRect StripPicture::CharacterCell(std::size_t index) const {
  const int height = bitmap_.height();
  if (index + 1 < edges_.size()) {
    return QRect(edges_[index], 0, edges_[index + 1] - edges_[index], height);
  }
  if (ellipsis_x_) {
    return QRect(*ellipsis_x_, 0, metrics_.horizontalAdvance(QString(QChar(kEllipsis))), height);
  }
  return QRect(CaretX(index), 0, 0, height);
}

std::size_t StripPicture::IndexNearest(int x) const {
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < edges_.size(); ++i) {
    if (std::abs(edges_[i] - x) < std::abs(edges_[nearest] - x)) nearest = i;
  }
  return nearest;
}

int StripPicture::Advance(char32_t c) { return GlyphFor(c).advance; }

const StripPicture::Glyph& StripPicture::GlyphFor(char32_t c) {
  if (const auto cached = glyphs_.find(c); cached != glyphs_.end()) return cached->second;
  const QString text = QString::fromUcs4(&c, 1);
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
  return glyphs_.emplace(c, std::move(glyph)).first->second;
}

void StripPicture::FillRect(const QRect& rect, QRgb colour) {
  const QRect inside = rect.intersected(bitmap_.rect());
  for (int row = inside.top(); row <= inside.bottom(); ++row) {
    std::fill_n(Row(bitmap_, row) + inside.left(), inside.width(), colour);
  }
}

void StripPicture::DrawCharacter(int x, int y, char32_t c, Look look) {
  const Glyph& glyph = GlyphFor(c);
  switch (look) {
    case Look::kPlain:
      FillRect(QRect(x, y, glyph.advance, metrics_.height()), kNavy);
      break;
    case Look::kSelected:
      FillRect(QRect(x, 0, glyph.advance, bitmap_.height()), kSelectionBlue);
      break;
    case Look::kMarked:
      FillRect(QRect(x, 0, glyph.advance, bitmap_.height()), kFaultRed);
      break;
  }
  for (const QPoint& offset : glyph.ink) {
    const int column = x + offset.x();
    const int row = y + offset.y();
    if (column < 0 || row < 0 || column >= bitmap_.width() || row >= bitmap_.height()) continue;
    reinterpret_cast<QRgb*>(bitmap_.scanLine(row))[column] = kWhite;
  }
  // Under the lowest subscript, so that the mark does not rest on colour
  // alone.
  if (look == Look::kMarked) {
    const int top = Scaled(kUnderlineTop);
    FillRect(QRect(x, top, glyph.advance, std::max(1, Scaled(kUnderlineTop + 1) - top)), kWhite);
  }
}

// The formula as read, for a screen reader: as typed, but counts in
// ordinary digits, every dot as "·" and a superscript charge after a caret.
QString SpokenFormula(const QString& formula, const CharacterReading& reading,
                      std::vector<int>& offsets) {
  QString spoken;
  spoken.reserve(formula.size() + 1);
  offsets.clear();
  std::size_t index = 0;
  ForEachCharacter(formula, [&](char32_t c) {
    offsets.push_back(static_cast<int>(spoken.size()));
    const CharacterRole role = RoleAt(reading, index);
    char32_t said = c;
    if (role == CharacterRole::kDot) {
      said = kMiddleDot;
    } else if (role == CharacterRole::kSubscript) {
      said = FromSubscript(c);
    } else if ((role == CharacterRole::kCharge || role == CharacterRole::kLabel) &&
               FromSuperscript(c) != 0) {
      if (index == 0 || RoleAt(reading, index - 1) != role) spoken += '^';
      said = FromSuperscript(c);
    }
    Append(spoken, said);
    ++index;
    return true;
  });
  offsets.push_back(static_cast<int>(spoken.size()));
  return spoken;
}

std::vector<int> TypedOffsets(const QString& formula) {
  std::vector<int> offsets;
  int offset = 0;
  ForEachCharacter(formula, [&](char32_t c) {
    offsets.push_back(offset);
    offset += QChar::requiresSurrogates(c) ? 2 : 1;
    return true;
  });
  offsets.push_back(static_cast<int>(formula.size()));
  return offsets;
}

std::size_t IndexIn(const std::vector<int>& offsets, int offset) {
  const auto after = std::upper_bound(offsets.begin(), offsets.end(), offset);
  return after == offsets.begin() ? 0 : static_cast<std::size_t>(after - offsets.begin() - 1);
}

}  // namespace pondera
