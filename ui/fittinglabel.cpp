// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fittinglabel.h"

#include "ui/windowsupport.h"

#include <QEvent>

namespace pondera {

FittingLabel::FittingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QRectF FittingLabel::TextRoom() const {
  QRect room = contentsRect();
  if (const QWidget* window = parentWidget()) {
    room &= window->rect().translated(-pos());
  }
  return QRectF(room);
}

void FittingLabel::Fit() {
  if (fitting_) return;
  fitting_ = true;
  FitWidgetFont(*this, text(), TextRoom());
  fitting_ = false;
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void FittingLabel::moveEvent(QMoveEvent* event) {
  QLabel::moveEvent(event);
  Fit();
}

void FittingLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) Fit();
}

}  // namespace pondera
