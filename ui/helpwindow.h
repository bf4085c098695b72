// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: five fixed pages, one read-only text each, stacked at the
// top left. The Help commands of the main window show the window and make
// exactly one page visible; the window's title names that page. The tool
// windows add pages of their own after the five, and so does the page on
// writing formulas.
#pragma once

#include "ui/windowframe.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace pondera {

enum class HelpPage { kFindMolarWeight, kCalculateMolOrGram, kOptions, kAbbreviations, kAbout };

// What a page does with more lines than the window has room for.
enum class HelpPageFit {
  kShrinks,  // takes a smaller font, so that all of its lines show
  kScrolls,  // keeps the window's font and scrolls
};

class HelpWindow : public QMainWindow {
 public:
  HelpWindow();

  // Shows the window (where it was) and, of the five pages, only `page`,
  // with a title that names the page ("Help: Mol or gram").
  void ShowPage(HelpPage page);

  // Adds a page after the others, of `paragraphs` (an empty one is an empty
  // line), and gives its number for ShowAddedPage.
  int AddPage(const QString& title, const std::vector<std::string>& paragraphs,
              HelpPageFit fit = HelpPageFit::kShrinks);
  // Adds the page on how formulas are written (symbols, counts, brackets,
  // dots, coefficients, charges and ERROR!), which scrolls.
  int AddWritingFormulasPage();
  void ShowAddedPage(int number);

  QPlainTextEdit* page(HelpPage page) const { return pages_[static_cast<int>(page)]; }
  QPlainTextEdit* added_page(int number) const { return pages_[number]; }
  WindowFrame& frame() { return frame_; }

 private:
  WindowFrame frame_;
  void ShowPageAt(std::size_t index);

  std::vector<QPlainTextEdit*> pages_;
  std::vector<QString> titles_;
};

}  // namespace pondera
