// The abbreviations window, TForm3 (Form3): the fixed list of the group
// abbreviations a formula may use, read-only, with a vertical scroll bar.
// The memo fills the client area at every size of the window.
#pragma once

#include "ui/vcl.h"

namespace pondera {

class TForm3 : public TForm {
 public:
  TForm3();

  TMemo* Memo1;

  void FormResize();
};

extern TForm3* Form3;

}  // namespace pondera
