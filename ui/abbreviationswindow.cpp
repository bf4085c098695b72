// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/abbreviationswindow.h"

#include "ui/menucommands.h"
#include "ui/screentext.h"

#include <string>
#include <vector>

namespace pondera {

namespace {

// The blanks line the dashes up: one-letter symbols get three, the narrow
// "Mi", "Et" and "Vi" two, the others one.
const std::vector<std::string> kAbbreviationLines = {
    "Me - Methyl",
    "M   - Methylene",
    "Mi  - Methine",
    "Et  - Ethyl",
    "Pp - Propyl",
    "Bu - Butyl",
    "Ph - Phenyl",
    "A   - Acetate",
    "Ad - Carboxylic acid (COOH)",
    "Vi  - Vinyl",
    "Ay - Allyl",
    "Bz - Benzyl",
    "",
};

}  // namespace

// The window has no parent, so its creator decides its lifetime; the list is a child and is
// deleted with it.
AbbreviationsWindow::AbbreviationsWindow()
    : QMainWindow(nullptr, WithoutMaximizeBox()),
      frame_(*this, kDefaultPlaces.abbreviations.style),
      abbreviation_list_(new QPlainTextEdit(this)) {
  setWindowTitle("Abbrieviations");
  SetFixedLines(*abbreviation_list_, kAbbreviationLines);
  // A text document's default margin is 4 pixels; 1 sets the lines closer to the frame.
  abbreviation_list_->document()->setDocumentMargin(1);
  // A bar that is always present keeps the text's width independent of whether all lines fit.
  abbreviation_list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  abbreviation_list_->setAccessibleName("Abbrieviations");
  // Meant for screen readers, since the title does not say what the lines pair up.
  abbreviation_list_->setAccessibleDescription(
      "The group abbreviations a formula may use, each with the group it stands for");
  setCentralWidget(abbreviation_list_);
  CloseOnEscape(*this);
  frame_.TakeFirstPlace(kDefaultPlaces.abbreviations);
}

}  // namespace pondera
