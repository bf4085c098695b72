// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line label whose text always fits the part of its box that can be
// seen: inside its frame, whatever style draws it, and inside its window.
// Where the window's font is too large for that, the label takes the same
// face at a smaller pixel size; its place and size never change. A label
// that names a field's unit sits on that field's text line.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QRectF>

namespace pondera {

class FieldEdit;

class FittingLabel : public QLabel {
 public:
  FittingLabel(const QString& text, QWidget* parent);

  // The room the text has, in the label's coordinates.
  QRectF TextRoom() const;
  // Picks the font again; the window calls it once its client area has its
  // size, and a style change calls it.
  void Fit();
  // Draws the text with its baseline on `field`'s, so that "18.02 g/mol"
  // reads as one line at every scale, style and size of either font. The
  // field must be the label's sibling.
  void SitOnTextLineOf(FieldEdit* field);
  // The baseline the text is drawn on, in the label's coordinates.
  qreal Baseline() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Follows the field's moves and changes of size, font and style.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool fitting_ = false;
  QPointer<FieldEdit> field_;
};

}  // namespace pondera
