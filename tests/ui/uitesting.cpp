/*
 * Drives the program's windows the way a user would. A RunningProgram creates the forms inside a
 * temporary working folder and destroys them at the end; Form1 and the menu helper are usable only
 * between the two. Keys go to whichever window has the focus, clicks to the widget given.
 * Meanwhile DialogWatch polls for modal dialogs, records them and dismisses them, so that an
 * unexpected one fails the test in FinishProgram instead of blocking it.
 */
#include "uitesting.h"

#include "core/commands.h"
#include "core/elementtable.h"
#include "ui/forms.h"
#include "ui/mainwindow.h"
#include "ui/vcl.h"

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
  for (const SeenDialog& dialog : dialogs) text += " [" + dialog.Title + ": " + dialog.Text + "]";
  return text;
}

DialogWatch::DialogWatch() {
  // The timer also fires in the nested event loop of a modal exec(), so a box is answered while
  // the code that opened it still waits.
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

std::vector<SeenDialog> DialogWatch::Take() {
  std::vector<SeenDialog> seen;
  // The swap empties the record, so a dialog is handed out once.
  seen.swap(seen_);
  return seen;
}

void DialogWatch::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  SeenDialog seen;
  seen.Title = modal->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.Text = box->text();
    seen.Icon = box->icon();
    seen.Buttons = box->standardButtons();
    seen_.push_back(seen);
    const QList<QAbstractButton*> buttons = box->buttons();
    // A box without buttons goes on to reject() below; it is already recorded by then.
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
QtMessageHandler PreviousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  PreviousHandler(type, context, message);
}

}  // namespace

RunningProgram::RunningProgram(Table table)
    : folder_(std::make_unique<QTemporaryDir>()), previousFolder_(QDir::currentPath()) {
  // Installed once per process: a second install would return QuietHandler as the previous
  // handler, and it would call itself without end.
  if (PreviousHandler == nullptr) PreviousHandler = qInstallMessageHandler(QuietHandler);
  if (table == Table::Ours) {
    QFile::copy(PONDERA_PERIODIC_TXT, folder_->filePath("periodic.txt"));
  }
  // Comes before CreateForms, so relative paths the forms use resolve in the temporary folder,
  // with the table already in place if one was asked for.
  QDir::setCurrent(folder_->path());

  SetApplicationTitle("Pondera");
  CreateForms();
  Form1->ExitProgram = [this] { ++Exits; };
  Form1->ResetPrefs = [this] { ++Resets; };
  Form1->Checklist1->SetChecked(true);
  Form1->SavePrefs1->SetChecked(true);
  Form1->SetVisible(true);
  Form1->SetFocus();
  Form1->Edit4->SetFocus();
  // A constructor returns nothing, so whether the focus arrived in time is kept in started_.
  started_ = WaitForFocus(Form1, Form1->Edit4);
}

// The working folder is restored before folder_, a member and so destroyed after this body,
// removes the temporary one.
RunningProgram::~RunningProgram() {
  DestroyForms();
  QDir::setCurrent(previousFolder_);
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
    // The window is looked up for each character, since a key may move the focus elsewhere.
    if (QWindow* window = ActiveWindow()) QTest::keyClick(window, c.toLatin1());
  }
}

void Press(int key, Qt::KeyboardModifiers modifiers) {
  if (QWindow* window = ActiveWindow()) {
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
  }
}

// The dialogs are taken while the program exists but checked after the reset, because a failing
// QVERIFY2 returns at once and would leave the program running.
void FinishProgram(std::unique_ptr<RunningProgram>& program) {
  const std::vector<SeenDialog> dialogs = program->TakeDialogs();
  program.reset();
  QVERIFY2(dialogs.empty(), qPrintable(Describe(dialogs)));
}

// Relies on the click leaving the old text selected, so that typing replaces it; empty text types
// nothing, hence Delete.
void TypeOver(QWidget* target, const QString& text) {
  Click(target);
  if (text.isEmpty()) {
    Press(Qt::Key_Delete);
  } else {
    Type(text);
  }
}

void Click(QWidget* widget, QPoint pos) {
  // The point (-1, -1) stands for the widget's centre.
  if (pos == QPoint(-1, -1)) pos = widget->rect().center();
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// False means the menu or item was not found, or the menu did not open or close, or Form1 did not
// become active, in time.
bool ChooseMenu(const QString& menuTitle, const QString& itemText) {
  QMenuBar* bar = Form1->MainMenu1;
  QMenu* menu = nullptr;
  for (QAction* action : bar->actions()) {
    if (action->text() == menuTitle) menu = action->menu();
  }
  if (menu == nullptr) return false;
  Click(bar, bar->actionGeometry(menu->menuAction()).center());
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return false;
  for (QAction* action : menu->actions()) {
    if (action->text() == itemText) {
      Click(menu, menu->actionGeometry(action).center());
      if (!QTest::qWaitFor([menu] { return !menu->isVisible(); })) return false;
      // The offscreen platform activates a popup menu like a window and may
      // leave the activation with it once it is closed; a desktop leaves it
      // with the window whose menu it was, or where the command put it.
      QTest::qWait(20);
      if (QGuiApplication::focusWindow() == menu->windowHandle()) {
        Form1->windowHandle()->requestActivate();
        return QTest::qWaitFor([] { return Form1->isActiveWindow(); });
      }
      return true;
    }
  }
  menu->close();
  return false;
}

// The event goes to the native window's QWindow, which exists only once the widget has been shown.
void CloseBox(QWidget* window) {
  QCloseEvent event;
  QCoreApplication::sendEvent(window->windowHandle(), &event);
}

bool WaitForFocus(QWidget* window, QWidget* widget) {
  return QTest::qWaitFor([window, widget] {
    return window->isActiveWindow() && QApplication::focusWidget() == widget;
  });
}

}  // namespace pondera
