// The checklist window, TForm2 (Form2): one list box with the atoms and
// groups of the last formula. Only the molar-mass command writes its lines;
// the list fills the client area at every size of the window.
#pragma once

#include "ui/vcl.h"

namespace pondera {

class TForm2 : public TForm {
 public:
  TForm2();

  TListBox* ListBox1;

  void FormResize();
};

extern TForm2* Form2;

}  // namespace pondera
