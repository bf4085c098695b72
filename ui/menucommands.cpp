// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menucommands.h"

#include "ui/errorbox.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace pondera {

QAction* AddMenuCommand(QMenu* menu, const char* caption, std::function<void()> handler) {
  auto* action = menu->addAction(QString::fromLatin1(caption));
  QObject::connect(action, &QAction::triggered, action,
                   [action, handler = std::move(handler)](bool checked) {
                     // Qt has already flipped the mark of a checkable action.
                     if (action->isCheckable()) action->setChecked(!checked);
                     RunHandler(handler);
                   });
  return action;
}

void CloseOnEscape(QWidget& window) {
  new QShortcut(QKeySequence(Qt::Key_Escape), &window, &window, &QWidget::close);
}

void ExitWithoutCleanUp(int code) {
  std::fflush(nullptr);
  // Not std::exit: the application object still lives on main's stack, and
  // Qt's global objects must not be torn down under it.
  std::_Exit(code);
}

}  // namespace pondera
