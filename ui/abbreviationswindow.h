// SPDX-License-Identifier: GPL-3.0-or-later
// The abbreviations window: the fixed list of the group abbreviations a
// formula may use, read-only, with a vertical scroll bar. The list fills the
// client area at every size of the window.
#pragma once

#include "ui/windowframe.h"

#include <QMainWindow>
#include <QPlainTextEdit>

namespace pondera {

class AbbreviationsWindow : public QMainWindow {
 public:
  AbbreviationsWindow();

  QPlainTextEdit* abbreviation_list() const { return abbreviation_list_; }
  WindowFrame& frame() { return frame_; }

 private:
  WindowFrame frame_;
  QPlainTextEdit* abbreviation_list_;
};

}  // namespace pondera
