// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line label whose text always fits the part of its box that can be
// seen: inside its frame, whatever style draws it, and inside its window.
// Where the window's font is too large for that, the label takes the same
// face at a smaller pixel size; its place and size never change.
#pragma once

#include <QLabel>
#include <QRectF>

namespace pondera {

class FittingLabel : public QLabel {
 public:
  FittingLabel(const QString& text, QWidget* parent);

  // The room the text has, in the label's coordinates.
  QRectF TextRoom() const;
  // Picks the font again; the window calls it once its client area has its
  // size, and a style change calls it.
  void Fit();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool fitting_ = false;
};

}  // namespace pondera
