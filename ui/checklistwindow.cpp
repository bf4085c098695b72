#include "ui/checklistwindow.h"

namespace pondera {

TForm2* Form2 = nullptr;

TForm2::TForm2()
    : TForm({.Caption = "Checklist",
             .Border = TBorderStyle::bsSizeable,
             .Icons = TBorderIcons::SystemMenuMinimize,
             .Left = 142,
             .Top = 108,
             .ClientWidth = 185,
             .ClientHeight = 97}),
      ListBox1(new TListBox(Client(), 13)) {
  ListBox1->SetBounds(0, 0, 185, 97);
  OnResize = [this] { FormResize(); };
}

void TForm2::FormResize() {
  ListBox1->SetWidth(Width() - 8);
  ListBox1->SetHeight(Height() - 28);
}

}  // namespace pondera
