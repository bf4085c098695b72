// The help window, TForm4 (Form4): five fixed pages, one read-only memo
// each, stacked at the top left. The Help commands of the main window show
// the window and make exactly one page visible.
#pragma once

#include "ui/vcl.h"

namespace pondera {

class TForm4 : public TForm {
 public:
  TForm4();

  TMemo* Memo1;  // finding the molar weight
  TMemo* Memo2;  // calculating mol or gram
  TMemo* Memo3;  // options
  TMemo* Memo4;  // abbreviations
  TMemo* Memo5;  // about
};

extern TForm4* Form4;

}  // namespace pondera
