// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/uitesting.h"

#include "ui/errorbox.h"
#include "ui/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace pondera {

QString Describe(const std::vector<SeenDialog>& dialogs) {
  QString text = "unexpected dialog:";
  for (const SeenDialog& dialog : dialogs) text += " [" + dialog.title + ": " + dialog.text + "]";
  return text;
}

// A modal dialog runs its own event loop, and the timer keeps firing there. Look can therefore
// close a dialog while the code that opened it is still waiting for the answer.
DialogWatch::DialogWatch() {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

std::vector<SeenDialog> DialogWatch::Take() {
  std::vector<SeenDialog> seen;
  // The swap empties the list, so a dialog is handed out once and a later call returns only newer
  // ones.
  seen.swap(seen_);
  return seen;
}

// One tick handles one dialog; if another lies beneath it, a later tick finds that one.
void DialogWatch::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  SeenDialog seen;
  seen.title = modal->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    // Recorded before the click, since the click can end the box and run the code that waited for
    // it. A box without buttons goes on to reject below.
    seen_.push_back(seen);
    const QList<QAbstractButton*> buttons = box->buttons();
    if (!buttons.isEmpty()) {
      buttons.front()->click();
      return;
    }
  } else {
    seen_.push_back(seen);
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

namespace {

// The offscreen platform cannot raise windows or grab the keyboard for a
// menu, and says so each time; the rest of the output stays readable.
QtMessageHandler previous_handler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  previous_handler(type, context, message);
}

}  // namespace

RunningProgram::RunningProgram(Table table)
    : folder_(std::make_unique<QTemporaryDir>()), previous_folder_(QDir::currentPath()) {
  // Installed once per process. A second installation would return QuietHandler itself as the
  // previous handler, and it would then call itself without end.
  if (previous_handler == nullptr) previous_handler = qInstallMessageHandler(QuietHandler);
  if (table == Table::kOurs) {
    QFile::copy(PONDERA_PERIODIC_TXT, folder_->filePath("periodic.txt"));
  }
  // Set before the window is built, so relative file names used from its construction on resolve
  // in the temporary folder.
  QDir::setCurrent(folder_->path());

  SetApplicationTitle("Pondera");
  window_ = std::make_unique<MainWindow>();
  // Both commands only count their calls here.
  window_->SetExitCommand([this] { ++exits_; });
  window_->SetResetCommand([this] { ++resets_; });
  window_->frame().Show();
  window_->frame().Activate();
  window_->FocusField(window_->formula_edit());
  // False when the focus has not arrived before the wait runs out.
  started_ = WaitForFocus(window_.get(), window_->formula_edit());
}

RunningProgram::~RunningProgram() {
  // The window goes first, while the temporary folder is still there and still current.
  window_.reset();
  QDir::setCurrent(previous_folder_);
}

namespace {

QWindow* ActiveWindow() {
  QWindow* window = QGuiApplication::focusWindow();
  if (window == nullptr) qWarning("no active window to type into");
  return window;
}

}  // namespace

void Type(const QString& text) {
  for (const QChar c : text) {
    // The focus window is looked up again for each character, because a key may open or close a
    // window. Characters outside Latin-1 turn into 0, so the text must stay within it.
    if (QWindow* window = ActiveWindow()) QTest::keyClick(window, c.toLatin1());
  }
}

void Press(int key, Qt::KeyboardModifiers modifiers) {
  if (QWindow* window = ActiveWindow()) {
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
  }
}

void FinishProgram(std::unique_ptr<RunningProgram>& program) {
  // The dialogs are taken out before the program that holds them is destroyed. The check comes
  // last because a failing QVERIFY2 returns at once, and by then the program is already gone.
  const std::vector<SeenDialog> dialogs = program->TakeDialogs();
  program.reset();
  QVERIFY2(dialogs.empty(), qPrintable(Describe(dialogs)));
}

// Nothing here selects the old contents, so the click has to leave them selected. Typing then
// replaces them, while an empty text has no key to do so and needs Delete.
void TypeOver(QWidget* target, const QString& text) {
  Click(target);
  if (text.isEmpty()) {
    Press(Qt::Key_Delete);
  } else {
    Type(text);
  }
}

void Click(QWidget* widget, QPoint pos) {
  // The point (-1, -1) stands for the centre; other points are in the widget's own coordinates.
  if (pos == QPoint(-1, -1)) pos = widget->rect().center();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// Works the menu by mouse clicks, as a user would. Title and item must match the action's text
// exactly, including any & for a shortcut. The result is false when either is not found or a wait
// runs out.
bool ChooseMenu(MainWindow& window, const QString& menu_title, const QString& item_text) {
  QMenuBar* bar = window.menuBar();
  QMenu* menu = nullptr;
  for (QAction* action : bar->actions()) {
    if (action->text() == menu_title) menu = action->menu();
  }
  if (menu == nullptr) return false;
  Click(bar, bar->actionGeometry(menu->menuAction()).center());
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return false;
  for (QAction* action : menu->actions()) {
    if (action->text() == item_text) {
      Click(menu, menu->actionGeometry(action).center());
      if (!QTest::qWaitFor([menu] { return !menu->isVisible(); })) return false;
      // The offscreen platform activates a popup menu like a window and may
      // leave the activation with it once it is closed; a desktop leaves it
      // with the window whose menu it was, or where the command put it.
      QTest::qWait(20);
      // Only activation left with the closed menu is moved back; a window that the command itself
      // activated keeps it.
      if (QGuiApplication::focusWindow() == menu->windowHandle()) {
        window.windowHandle()->requestActivate();
        return QTest::qWaitFor([&window] { return window.isActiveWindow(); });
      }
      return true;
    }
  }
  // An item that is not found must not leave the popup open, where it would take the next input.
  menu->close();
  return false;
}

// The event goes to the native window, so the widget must have been shown before. sendEvent
// delivers it at once and does not take ownership, so a local event is enough.
void CloseBox(QWidget* window) {
  QCloseEvent event;
  QCoreApplication::sendEvent(window->windowHandle(), &event);
}

// Both conditions are needed: a widget can hold the focus only while its window is active, and
// activation arrives through the event loop, which the wait keeps running.
bool WaitForFocus(QWidget* window, QWidget* widget) {
  return QTest::qWaitFor([window, widget] {
    return window->isActiveWindow() && QApplication::focusWidget() == widget;
  });
}

}  // namespace pondera
