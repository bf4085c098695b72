// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the window tests: the program running in a temporary working
// folder, a watch that records and closes every modal dialog, and keys,
// clicks and menu choices given the way a user gives them.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QTemporaryDir;
class QWidget;

namespace pondera {

class MainWindow;

struct SeenDialog {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// "unexpected dialog: ..." with the title and text of each, for a failure.
QString Describe(const std::vector<SeenDialog>& dialogs);

// Looks for a modal dialog every few milliseconds (also while one runs its
// own event loop), notes what it shows and closes it as a user would.
class DialogWatch {
 public:
  DialogWatch();
  std::vector<SeenDialog> Take();

 private:
  void Look();
  QTimer timer_;
  std::vector<SeenDialog> seen_;
};

// The program as start-up leaves it: a fresh working folder (with our
// periodic.txt unless told otherwise), the four windows, the default
// options, the main window shown and active with the keyboard in the
// formula field. File > Exit and Reset prefs are counted instead of acted
// on.
class RunningProgram {
 public:
  enum class Table { kOurs, kMissing };
  explicit RunningProgram(Table table = Table::kOurs);
  ~RunningProgram();

  MainWindow& window() { return *window_; }
  // True once the main window is active with the focus in the formula field.
  bool started() const { return started_; }
  // The dialogs seen so far; those not taken by the end fail the test.
  std::vector<SeenDialog> TakeDialogs() { return dialogs_.Take(); }

  int exits() const { return exits_; }
  int resets() const { return resets_; }

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  QString previous_folder_;
  DialogWatch dialogs_;
  std::unique_ptr<MainWindow> window_;
  bool started_ = false;
  int exits_ = 0;
  int resets_ = 0;
};

// Ends the program a test started; fails the test when a dialog came up
// that the test did not take.
void FinishProgram(std::unique_ptr<RunningProgram>& program);

// Types into the active window, one key click per character.
void Type(const QString& text);
// Clicks `target` (which selects the text of the field it belongs to) and
// types `text` over the selection; an empty text deletes it.
void TypeOver(QWidget* target, const QString& text);
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click at `pos` (the centre when not given).
void Click(QWidget* widget, QPoint pos = QPoint(-1, -1));
// Opens a menu of the main window by its title and clicks one of its items,
// both as they are captioned ("&Options", "&Checklist").
bool ChooseMenu(MainWindow& window, const QString& menu, const QString& item);
// What the platform sends when the user clicks a window's close box.
void CloseBox(QWidget* window);
// Waits until `window` is the active window and the focus is in `widget`.
bool WaitForFocus(QWidget* window, QWidget* widget);

}  // namespace pondera
