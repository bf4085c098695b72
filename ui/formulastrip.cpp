// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formulastrip.h"

#include "ui/formulaaccessible.h"
#include "ui/screentext.h"

#include <QAccessible>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace pondera {

namespace {

// The caret reaches from the top of a raised character's cell to the foot
// of a subscript's.
constexpr int kCaretTop = 2;
// Both are in logical pixels; paintEvent multiplies them by the screen's ratio, so that at 1.5 the
// bar starts at device pixel 3 and is 30 high.
constexpr int kCaretBottom = 22;

}  // namespace

FormulaStrip::FormulaStrip(QWidget* parent) : QWidget(parent) {
  // Comes first, so that the factory is in place before anything can ask for this strip's
  // interface.
  InstallFormulaAccessibility();
  setAccessibleName("Formula");
  setAccessibleDescription("The formula as typed, drawn as it is read");
  // The strip paints every pixel it covers.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caret_on_ = !caret_on_;
    update();
  });
  // The lists start with the end of an empty formula rather than empty, because the lookups clamp
  // to size() - 1, which would wrap round for an empty list.
  spoken_offsets_ = {0};
  typed_offsets_ = {0};
}

// `field` must not be null. Both signals are needed, since a selection can vanish while the caret
// stays where it is; the event filter adds the focus changes and key presses that the signals do
// not tell.
void FormulaStrip::Follow(QLineEdit* field) {
  field_ = field;
  ShowFieldOnStrip(*field, *this);
  connect(field, &QLineEdit::cursorPositionChanged, this, [this] { FollowCaret(); });
  connect(field, &QLineEdit::selectionChanged, this, [this] { FollowCaret(); });
  field->installEventFilter(this);
}

// The reference holds only until the next rebuild, which destroys the old picture. Const methods
// use picture() instead, which never rebuilds and may be null.
StripPicture& FormulaStrip::Picture() {
  const qreal ratio = devicePixelRatioF();
  if (picture_ && picture_->ratio() == ratio) return *picture_;
  picture_.emplace(size(), ratio);
  if (cleared_) picture_->Draw(formula_, reading_, fault_place_, fault_length_, selected_);
  return *picture_;
}

// The spoken text is emptied without telling a screen reader, so the next ShowFormula reports its
// whole text as inserted.
void FormulaStrip::Clear() {
  Picture().Clear();
  cleared_ = true;
  formula_.clear();
  reading_ = {};
  fault_place_ = 0;
  selected_ = {};
  spoken_.clear();
  spoken_offsets_ = {0};
  typed_offsets_ = {0};
  update();
}

// The reading and both offset lists must belong to the same formula, as one character index is
// used in all of them. The text change is told before the caret, whose offset refers to the new
// text.
void FormulaStrip::ShowFormula(const QString& formula) {
  formula_ = formula;
  reading_ = ReadCharacters(QStringToUtf8(formula_));
  typed_offsets_ = TypedOffsets(formula_);
  fault_place_ = 0;
  const QString before = spoken_;
  spoken_ = SpokenFormula(formula_, reading_, spoken_offsets_);
  Redraw();
  if (spoken_ != before) TellTextChange(before, spoken_);
  // A field that moves its caret with the change says so after it; one
  // whose caret stays (a paste over a selection at the end) does not.
  FollowCaret();
}

void FormulaStrip::TellTextChange(const QString& before, const QString& after) {
  // One removal and one insertion where the two differ, so that a screen
  // reader echoes the character typed rather than the whole formula.
  qsizetype head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  // The common tail may not reach into the common head. From "CC" to "CCC" the head is 2, so the
  // tail stays 0 and one "C" is inserted at 2; without the limit the lengths below would go
  // negative.
  qsizetype tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  const QString removed = before.mid(head, before.size() - head - tail);
  const QString inserted = after.mid(head, after.size() - head - tail);
  // The removal goes first: the insertion's offset is that of the text with the removed part
  // already gone.
  if (!removed.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, static_cast<int>(head), removed);
    QAccessible::updateAccessibility(&event);
  }
  if (!inserted.isEmpty()) {
    QAccessibleTextInsertEvent event(this, static_cast<int>(head), inserted);
    QAccessible::updateAccessibility(&event);
  }
  QAccessibleValueChangeEvent changed(this, after);
  QAccessible::updateAccessibility(&changed);
}

void FormulaStrip::MarkFault(std::size_t place, std::size_t length) {
  // Without a mark the length has no meaning, so a place of 0 given again is no change whatever
  // the length.
  if (place == fault_place_ && (place == 0 || length == fault_length_)) return;
  fault_place_ = place;
  fault_length_ = std::max<std::size_t>(length, 1);
  Redraw();
}

void FormulaStrip::Redraw() {
  Picture().Draw(formula_, reading_, fault_place_, fault_length_, selected_);
  cleared_ = true;
  update();
}

// While the user types, the field's signals can come before ShowFormula has the new text, and the
// offsets would then be looked up in the old formula. Such calls are dropped; ShowFormula calls
// this again once the two agree.
void FormulaStrip::FollowCaret() {
  if (field_ == nullptr || field_->text() != formula_) return;
  CharacterSpan selected;
  if (field_->hasSelectedText()) {
    const std::size_t first = IndexIn(typed_offsets_, field_->selectionStart());
    selected = {first, IndexIn(typed_offsets_, field_->selectionEnd()) - first};
  }
  if (selected.first != selected_.first || selected.count != selected_.count) {
    selected_ = selected;
    Redraw();
    int start = 0;
    int end = 0;
    // Leaves both at 0 when the selection has gone, so the event then tells an empty range. With
    // the caret at the front the start is the larger, hence the ordering in the event.
    SpokenSelection(&start, &end);
    QAccessibleTextSelectionEvent event(this, std::min(start, end), std::max(start, end));
    event.setCursorPosition(SpokenCaret());
    QAccessible::updateAccessibility(&event);
  }
  const std::size_t caret = IndexIn(typed_offsets_, field_->cursorPosition());
  if (caret != told_caret_) {
    told_caret_ = caret;
    QAccessibleTextCursorEvent event(this, SpokenCaret());
    QAccessible::updateAccessibility(&event);
  }
  // Also does the repaint for a caret that moved without a change of selection, and keeps it lit
  // while it moves.
  RestartBlink();
}

bool FormulaStrip::CaretVisible() const { return field_ != nullptr && field_->hasFocus(); }

void FormulaStrip::RestartBlink() {
  // As the desktop says: a whole blink in this many milliseconds, or none
  // at all for 0.
  const int period = QGuiApplication::styleHints()->cursorFlashTime();
  // Lit at once, and left so when there is no blinking.
  caret_on_ = true;
  if (CaretVisible() && period > 0) {
    // The timer flips the caret, so it runs at half the period: 1000 ms gives 500 lit and 500
    // dark.
    blink_.start(period / 2);
  } else {
    blink_.stop();
  }
  update();
}

int FormulaStrip::CaretX() const {
  if (field_ == nullptr || picture() == nullptr) return 0;
  return picture()->CaretX(IndexIn(typed_offsets_, field_->cursorPosition()));
}

int FormulaStrip::SpokenOffset(std::size_t index) const {
  return spoken_offsets_[std::min(index, spoken_offsets_.size() - 1)];
}

std::size_t FormulaStrip::IndexOfSpoken(int offset) const {
  return IndexIn(spoken_offsets_, offset);
}

// Without a field the caret is told at the end of the text.
int FormulaStrip::SpokenCaret() const {
  if (field_ == nullptr) return static_cast<int>(spoken_.size());
  return SpokenOffset(IndexIn(typed_offsets_, field_->cursorPosition()));
}

// `start` is the anchor, so it can exceed `end`: a selection from 1 to 3 with the caret at 1 gives
// 3 and 1. On false neither is touched.
bool FormulaStrip::SpokenSelection(int* start, int* end) const {
  if (field_ == nullptr || !field_->hasSelectedText()) return false;
  const int first = SpokenOffset(IndexIn(typed_offsets_, field_->selectionStart()));
  const int last = SpokenOffset(IndexIn(typed_offsets_, field_->selectionEnd()));
  const bool caret_first = field_->cursorPosition() == field_->selectionStart();
  *start = caret_first ? last : first;
  *end = caret_first ? first : last;
  return true;
}

// Spoken and typed offsets can differ for the same character, so the way between them goes through
// the character's index, which both lists share.
void FormulaStrip::SetSpokenSelection(int start, int end) {
  if (field_ == nullptr) return;
  const std::size_t anchor = IndexOfSpoken(start);
  const std::size_t caret = IndexOfSpoken(end);
  const int typed_anchor = typed_offsets_[std::min(anchor, typed_offsets_.size() - 1)];
  const int typed_caret = typed_offsets_[std::min(caret, typed_offsets_.size() - 1)];
  field_->setSelection(typed_anchor, typed_caret - typed_anchor);
  if (typed_anchor == typed_caret) field_->setCursorPosition(typed_caret);
}

namespace {

// The corner is rounded down and the size up, so a narrow cell never shrinks to nothing: at a
// ratio of 1.5, left 10 and width 7 become 6 and 5.
QRect InLogicalPixels(const QRect& device, qreal ratio) {
  return QRect(static_cast<int>(std::floor(device.left() / ratio)),
               static_cast<int>(std::floor(device.top() / ratio)),
               static_cast<int>(std::ceil(device.width() / ratio)),
               static_cast<int>(std::ceil(device.height() / ratio)));
}

}  // namespace

QRect FormulaStrip::SpokenCharacterRect(int offset) const {
  if (picture() == nullptr) return {};
  return InLogicalPixels(picture()->CharacterCell(IndexOfSpoken(offset)), picture()->ratio());
}

QRect FormulaStrip::TypedCharacterRect(int offset) const {
  if (picture() == nullptr) return {};
  return InLogicalPixels(picture()->CharacterCell(IndexIn(typed_offsets_, offset)),
                         picture()->ratio());
}

int FormulaStrip::SpokenOffsetAt(QPoint point) const {
  return SpokenOffset(CharacterIndexAt(point));
}

int FormulaStrip::TypedOffsetAt(QPoint point) const {
  return typed_offsets_[std::min(CharacterIndexAt(point), typed_offsets_.size() - 1)];
}

// The picture measures in device pixels and the mouse in logical ones: x 20 at a ratio of 1.5 is
// looked up at 30. The height of the point plays no part.
std::size_t FormulaStrip::CharacterIndexAt(QPoint point) const {
  if (picture() == nullptr) return 0;
  return picture()->IndexNearest(static_cast<int>(std::lround(point.x() * picture()->ratio())));
}

int FormulaStrip::Advance(char32_t c) { return Picture().Advance(c); }

const QImage& FormulaStrip::bitmap() const {
  static const QImage kNone;
  return picture_ ? picture_->image() : kNone;
}

void FormulaStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Qt does not clear the background of an opaque widget, so the strip has to fill itself even
  // before anything was drawn.
  if (!cleared_) {
    painter.fillRect(rect(), QColor::fromRgb(kNavy));
    return;
  }
  StripPicture& picture = Picture();
  painter.drawImage(0, 0, picture.image());
  if (!caret_shown()) return;
  // A white bar from the top of a raised character to the foot of a
  // subscript, a device pixel wide for every logical one, so that it is
  // seen at every scale; on whole device pixels, for a sharp edge.
  const qreal ratio = picture.ratio();
  const int width = std::max(1, static_cast<int>(std::lround(ratio)));
  const QRect bar(CaretX(), static_cast<int>(std::lround(kCaretTop * ratio)), width,
                  static_cast<int>(std::lround((kCaretBottom - kCaretTop) * ratio)));
  // From here on the painter counts in device pixels, the unit of CaretX and of the bar; the
  // picture had to be drawn before this.
  painter.scale(1 / ratio, 1 / ratio);
  painter.fillRect(bar, QColor::fromRgb(kWhite));
}

void FormulaStrip::PlaceCaret(std::size_t index, bool extend) {
  if (field_ == nullptr) return;
  const int offset = typed_offsets_[std::min(index, typed_offsets_.size() - 1)];
  if (!extend) {
    field_->setCursorPosition(offset);
    return;
  }
  // The anchor is the end of the selection away from the caret, or the caret itself when nothing
  // is selected. With 1 to 4 selected and the caret at 1, extending to 6 keeps the anchor 4 and
  // selects 4 to 6.
  const int anchor =
      field_->hasSelectedText() && field_->cursorPosition() == field_->selectionStart()
          ? field_->selectionEnd()
          : (field_->hasSelectedText() ? field_->selectionStart() : field_->cursorPosition());
  field_->setSelection(anchor, offset - anchor);
}

void FormulaStrip::mousePressEvent(QMouseEvent* event) {
  // The first click selects the whole formula, as it always has, so that
  // what is typed next replaces it; the clicks after it place the caret and
  // drags select, as in any text field, until a key is pressed.
  placing_ = event->button() == Qt::LeftButton && placed_before_ && CaretVisible();
  // A press that does not place the caret does nothing yet; its release emits clicked().
  if (!placing_) return;
  PlaceCaret(CharacterIndexAt(event->position().toPoint()),
             event->modifiers().testFlag(Qt::ShiftModifier));
}

void FormulaStrip::mouseMoveEvent(QMouseEvent* event) {
  // The button is checked as well, because a release outside the strip leaves placing_ set until
  // the next press.
  if (!placing_ || !event->buttons().testFlag(Qt::LeftButton)) return;
  PlaceCaret(CharacterIndexAt(event->position().toPoint()), true);
}

void FormulaStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (placing_) {
    placed_before_ = true;
    placing_ = false;
    return;
  }
  emit clicked();
  // Set after the signal, so that a loss of focus while it is handled cannot undo it.
  placed_before_ = field_ != nullptr;
}

// Ending the placement keeps a small movement of the mouse from cutting the selection down again.
// Without the focus in the field, QWidget's handler treats the event as another press.
void FormulaStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && field_ != nullptr && field_->hasFocus()) {
    field_->selectAll();
    placing_ = false;
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

// Only watches: the field still receives each of these events.
bool FormulaStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        RestartBlink();
        break;
      case QEvent::FocusOut:
        // After the focus has left the field, the next click selects the whole formula again.
        placed_before_ = false;
        RestartBlink();
        break;
      case QEvent::KeyPress:
        // Typing or moving the caret by keys: the next click selects all
        // again.
        placed_before_ = false;
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace pondera
