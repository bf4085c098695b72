// SPDX-License-Identifier: GPL-3.0-or-later
// The strip at the top of the main window that shows the formula being
// typed, white on navy, as the formula reader reads it: counts lowered as
// subscripts (a "₂" drawn as a lowered 2, so H₂O looks like H2O), every dot
// raised and drawn as the full stop, coefficients at letter height, charges
// raised. What cannot be read is drawn as it looks. A formula too long for
// the strip ends in an ellipsis, and the characters at fault in a formula
// that gave ERROR! can be marked. It shows the caret and the selection of
// the hidden formula field it follows, and a click on it places the caret.
// It keeps its own bitmap at the screen's resolution, so what was drawn
// stays until the next redraw. To a screen reader it is static text named
// "Formula" whose text and value are the formula as read, with the caret.
#pragma once

#include "ui/strippicture.h"

#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

#include "core/formula/formulareader.h"

namespace pondera {

class FormulaStrip : public QWidget {
  Q_OBJECT

 public:
  explicit FormulaStrip(QWidget* parent);

  // The hidden field whose text the strip is shown, and whose caret and
  // selection it draws while the field has the keyboard.
  void Follow(QLineEdit* field);
  // Paints the whole strip navy.
  void Clear();
  // Clears the strip and draws `formula` as it is read, unmarked; what the
  // strip tells a screen reader follows.
  void ShowFormula(const QString& formula);
  // Marks `length` characters from the 1-based `place` of the formula shown
  // as the ones at fault; a place of 0 takes the mark away.
  void MarkFault(std::size_t place, std::size_t length = 1);
  std::size_t fault_place() const { return fault_place_; }

  // The formula as read, in plain characters: counts as ordinary digits,
  // every dot as "·", a superscript charge as "^2-". The strip's text and
  // value for a screen reader.
  const QString& spoken_formula() const { return spoken_; }
  // The caret and the selection in the spoken formula, in its UTF-16 units;
  // the selection's end is the caret's side.
  int SpokenCaret() const;
  bool SpokenSelection(int* start, int* end) const;
  // Moves the field's caret to, or selects up to, an offset of the spoken
  // formula, as a screen reader asks.
  void SetSpokenSelection(int start, int end);
  // The cell of the character at an offset of the spoken formula, in the
  // strip's own coordinates; the offset nearest to a point there.
  QRect SpokenCharacterRect(int offset) const;
  int SpokenOffsetAt(QPoint point) const;
  // The same for the UTF-16 offsets of the field's text.
  QRect TypedCharacterRect(int offset) const;
  int TypedOffsetAt(QPoint point) const;

  // Whether the caret is drawn now (it blinks), and where, in device pixels.
  bool caret_shown() const { return caret_on_ && CaretVisible(); }
  int CaretX() const;

  // How far a character moves the next one on, in device pixels.
  int Advance(char32_t c);
  // The picture at the ratio of the screen the strip was last drawn for;
  // a null image before the first Clear.
  const QImage& bitmap() const;

 signals:
  // A left click released on the strip that is to select the whole
  // formula: the first since the last key in the field.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The picture for the screen the strip is on now: moved to a screen of
  // another ratio, the strip draws what it showed again at the new one.
  StripPicture& Picture();
  const StripPicture* picture() const { return picture_ ? &*picture_ : nullptr; }

  void Redraw();
  // The field's caret or selection moved: drawn, told, the blink restarted.
  void FollowCaret();
  void RestartBlink();
  bool CaretVisible() const;
  std::size_t CharacterIndexAt(QPoint point) const;
  // Places the field's caret before the character at `index`, keeping the
  // selection's anchor when `extend`.
  void PlaceCaret(std::size_t index, bool extend);
  int SpokenOffset(std::size_t index) const;
  std::size_t IndexOfSpoken(int offset) const;
  void TellTextChange(const QString& before, const QString& after);

  std::optional<StripPicture> picture_;
  bool cleared_ = false;
  QString formula_;  // what the strip shows
  CharacterReading reading_;
  std::size_t fault_place_ = 0;
  std::size_t fault_length_ = 1;
  CharacterSpan selected_;
  QString spoken_;
  // Where each character of the formula starts in spoken_, and its end.
  std::vector<int> spoken_offsets_;
  // Where each character of the formula starts in its UTF-16 units.
  std::vector<int> typed_offsets_;

  QLineEdit* field_ = nullptr;
  QTimer blink_;
  bool caret_on_ = true;
  std::size_t told_caret_ = 0;
  // A click on the strip selected the formula, and no key has been pressed
  // since: the next press places the caret.
  bool placed_before_ = false;
  bool placing_ = false;  // the press being dragged moves the caret
};

}  // namespace pondera
