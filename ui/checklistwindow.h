// SPDX-License-Identifier: GPL-3.0-or-later
// The checklist window: one list with the atoms and groups of the last
// formula evaluated. Only the molar-mass command writes its lines; the list
// fills the client area at every size of the window.
#pragma once

#include "ui/windowframe.h"

#include <QListWidget>
#include <QMainWindow>

#include <string>

namespace pondera {

class ChecklistWindow : public QMainWindow {
 public:
  ChecklistWindow();

  void ClearLines();
  void AddLine(const std::string& line);

  QListWidget* line_list() const { return line_list_; }
  WindowFrame& frame() { return frame_; }

 private:
  WindowFrame frame_;
  QListWidget* line_list_;
};

}  // namespace pondera
