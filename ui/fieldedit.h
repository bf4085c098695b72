// SPDX-License-Identifier: GPL-3.0-or-later
// A one-line field of the main window. Beyond QLineEdit it reports every key
// going down before the field handles it, Enter on its own, and a click once
// the field has placed its cursor; it keeps its selection while the menu
// bar has the keyboard; and it can fit its text to its width.
#pragma once

#include <QLineEdit>
#include <QRectF>

namespace pondera {

class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit FieldEdit(QWidget* parent);

  // A field that fits its text shows it in the window's font at a smaller
  // pixel size where the text is too wide for the field, so that a long
  // value is seen whole; the field keeps its place and size.
  void SetFitsText(bool fits);
  // The room the text has inside the frame and the field's own margins.
  QRectF TextRoom() const;
  // Where the field draws its text's baseline, in its own coordinates.
  qreal TextBaseline() const;

 signals:
  // Every key going down, Shift, arrows and Enter included.
  void keyGoingDown();
  // Enter (either key), after keyGoingDown and before the field sees it.
  void enterPressed();
  // A left click released inside the field.
  void clicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Opening the menu bar from the keyboard keeps the selection: after a
  // molar mass the formula stays selected through an Options command, and
  // the next formula typed replaces it.
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Fit();

  bool fits_text_ = false;
  bool fitting_ = false;
};

}  // namespace pondera
