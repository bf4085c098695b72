// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: five fixed pages, one read-only text each, stacked at the
// top left. The Help commands of the main window show the window and make
// exactly one page visible; the window's title names that page.
#pragma once

#include "ui/windowframe.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QString>

#include <array>

namespace pondera {

enum class HelpPage { kFindMolarWeight, kCalculateMolOrGram, kOptions, kAbbreviations, kAbout };

class HelpWindow : public QMainWindow {
 public:
  HelpWindow();

  // Shows the window (where it was) and, of the five pages, only `page`,
  // with a title that names the page ("Help: Mol or gram").
  void ShowPage(HelpPage page);

  QPlainTextEdit* page(HelpPage page) const { return pages_[static_cast<int>(page)]; }
  WindowFrame& frame() { return frame_; }

 private:
  WindowFrame frame_;
  std::array<QPlainTextEdit*, 5> pages_;
  std::array<QString, 5> titles_;
};

}  // namespace pondera
