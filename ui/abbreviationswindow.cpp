#include "ui/abbreviationswindow.h"

namespace pondera {

TForm3* Form3 = nullptr;

namespace {

// The blanks line the dashes up: one-letter symbols get three, the narrow
// "Mi", "Et" and "Vi" two, the others one.
const std::vector<std::string> AbbreviationLines = {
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

TForm3::TForm3()
    : TForm({.Caption = "Abbrieviations",
             .Border = TBorderStyle::bsSizeable,
             .Icons = TBorderIcons::SystemMenuMinimize,
             .Left = 606,
             .Top = 107,
             .ClientWidth = 185,
             .ClientHeight = 89}),
      Memo1(new TMemo(Client(), AbbreviationLines, TScrollStyle::ssVertical)) {
  Memo1->SetBounds(0, 0, 185, 89);
  OnResize = [this] { FormResize(); };
}

void TForm3::FormResize() {
  Memo1->SetWidth(Width() - 8);
  Memo1->SetHeight(Height() - 28);
}

}  // namespace pondera
