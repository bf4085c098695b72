// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fittinglabel.h"

#include "ui/fieldedit.h"
#include "ui/fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace pondera {

FittingLabel::FittingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// The part of the label inside its parent. A frameless label 50 wide at x = 90 in a parent 120
// wide has room for 30 pixels.
QRectF FittingLabel::TextRoom() const {
  QRect room = contentsRect();
  if (const QWidget* window = parentWidget()) {
    room &= window->rect().translated(-pos());
  }
  return QRectF(room);
}

void FittingLabel::Fit() {
  // Setting the font raises FontChange, which calls Fit again through changeEvent; the flag ends
  // that recursion.
  if (fitting_) return;
  fitting_ = true;
  FitWidgetFont(*this, text(), TextRoom());
  fitting_ = false;
}

void FittingLabel::SitOnTextLineOf(FieldEdit* field) {
  if (field_ != nullptr) field_->removeEventFilter(this);
  field_ = field;
  if (field_ != nullptr) field_->installEventFilter(this);
  update();
}

qreal FittingLabel::Baseline() const {
  if (field_ == nullptr) return contentsRect().top() + QFontMetricsF(font()).ascent();
  // Both y values must share one parent: a field at 40 with its baseline at 15 puts the baseline
  // at 11 in a label at 44.
  return field_->y() - y() + field_->TextBaseline();
}

void FittingLabel::paintEvent(QPaintEvent* event) {
  if (field_ == nullptr) {
    QLabel::paintEvent(event);
    return;
  }
  // QLabel's own painting is skipped to place the baseline exactly, so frame, colour and margin
  // are applied here.
  QPainter painter(this);
  drawFrame(&painter);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(QPointF(contentsRect().left() + margin(), Baseline()), text());
}

// The label watches its field alone. What it watched is not compared with
// the field: the field may be on its way out, no longer a FieldEdit.
bool FittingLabel::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::StyleChange:
      // A change to the field moves the baseline without repainting the label.
      update();
      break;
    default:
      break;
  }
  return QLabel::eventFilter(watched, event);
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void FittingLabel::moveEvent(QMoveEvent* event) {
  QLabel::moveEvent(event);
  // A move can change how much of the label its parent cuts off.
  Fit();
}

void FittingLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) Fit();
}

}  // namespace pondera
