// SPDX-License-Identifier: GPL-3.0-or-later
// The checklist window: one list with the atoms and groups of the last
// formula evaluated, or the reason it gave ERROR!, one item wrapped at
// words to the list's width at every size of the window. Only the molar-mass command
// writes its lines; the list fills the client area.
#pragma once

#include "ui/windowframe.h"

#include <QListWidget>
#include <QMainWindow>
#include <QString>

#include <string>

namespace pondera {

class ChecklistWindow : public QMainWindow {
 public:
  ChecklistWindow();

  void ClearLines();
  void AddLine(const std::string& line);
  // Replaces the lines by `reason`: one item, wrapped at words.
  void ShowReason(const QString& reason);

  QListWidget* line_list() const { return line_list_; }
  WindowFrame& frame() { return frame_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WrapReason();

  WindowFrame frame_;
  QListWidget* line_list_;
  QString reason_;  // shown in the list, when not empty
};

}  // namespace pondera
