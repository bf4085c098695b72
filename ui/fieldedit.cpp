// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fieldedit.h"

#include "ui/fonts.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace pondera {

namespace {

// What a line edit keeps free on either side of its text, and the width of
// its cursor.
constexpr int kTextSideMargin = 2;
constexpr int kCursorWidth = 1;

}  // namespace

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { Fit(); });
}

void FieldEdit::SetFitsText(bool fits) {
  fits_text_ = fits;
  Fit();
}

QRectF FieldEdit::TextRoom() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  room = room.marginsRemoved(textMargins());
  room.adjust(kTextSideMargin, 0, -kTextSideMargin - kCursorWidth, 0);
  return QRectF(room);
}

qreal FieldEdit::TextBaseline() const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect room = style()
                         ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                         .marginsRemoved(textMargins());
  // A line edit centres a line as high as its font in that room, an odd
  // pixel left below, and draws the text from the top of that line.
  const int line_top = room.top() + (room.height() - fontMetrics().height() + 1) / 2;
  return line_top + QFontMetricsF(font()).ascent();
}

void FieldEdit::Fit() {
  if (!fits_text_ || fitting_) return;
  fitting_ = true;
  FitWidgetFont(*this, text(), TextRoom());
  fitting_ = false;
}

void FieldEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  Fit();
}

void FieldEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) Fit();
}

void FieldEdit::keyPressEvent(QKeyEvent* event) {
  emit keyGoingDown();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit enterPressed();
  QLineEdit::keyPressEvent(event);
}

void FieldEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

void FieldEdit::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::MenuBarFocusReason || !hasSelectedText()) {
    QLineEdit::focusOutEvent(event);
    return;
  }
  const int start = selectionStart();
  const int length = selectionLength();
  const bool cursor_at_start = cursorPosition() == start;
  QLineEdit::focusOutEvent(event);
  if (cursor_at_start) {
    setSelection(start + length, -length);
  } else {
    setSelection(start, length);
  }
}

}  // namespace pondera
