#include "ui/fieldedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace pondera {

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {}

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
