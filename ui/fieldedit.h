// A one-line field of the main window. Beyond QLineEdit it reports every key
// going down before the field handles it, Enter on its own, and a click once
// the field has placed its cursor; and it keeps its selection while the menu
// bar has the keyboard.
#pragma once

#include <QLineEdit>

namespace pondera {

class FieldEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit FieldEdit(QWidget* parent);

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
};

}  // namespace pondera
