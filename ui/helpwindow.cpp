#include "ui/helpwindow.h"

namespace pondera {

TForm4* Form4 = nullptr;

namespace {

const std::vector<std::string> FindMolarWeightPage = {
    "How to calculate the molar weight:",
    "",
    "Simply write the chemical formula of the compound",
    "and press enter. If nothing appears in the blue",
    "window, then leftclick on it. To write a crystal water",
    "dot, use the period key. See help on abbrieviations",
    "for the use of these.",
    "",
    "",
};

const std::vector<std::string> CalculatePage = {
    "How to calculate mol or gram:",
    "",
    "Suppose you want to find mol from g/mol and g :",
    "1. Make sure the mol window is empty",
    "2. Have the right molar weight in the g/mol window.",
    "3. Fill in the number of grams in the g window.",
    "4. Press enter.",
    "The mol window should now have a value. Follow",
    "similar procedure to find gram or molar weight.",
    "If you have two values already, then click on the",
    "empty window and press enter.",
};

const std::vector<std::string> OptionsPage = {
    "Options:",
    "",
    "\"Checklist\" and \"abbrieviations\" are checked if you want",
    "to see them when you do calculations. If you want the",
    "program to remember the settings next time you use",
    "Pondera, you should have \"save prefs\" checked.",
    "\"Reset prefs\" resets all settings to original values.",
};

const std::vector<std::string> AbbreviationsPage = {
    "Abbrieviations:",
    "",
    "Especially when writing organic formulas, abbrieviations",
    "are useful. I have added some to the periodic.txt file.",
    "They work as if they were atoms, so Ph will be displayed",
    "as Phenyl in the checklist, not as 6 Carbon 5 Hydrogen.",
    "Please do not confuse Ph and Bz. It's a common error.",
    "At the end of periodic.txt, you will find Ua-Uz as user",
    "defined symbols. F.ex. try replacing Ug with the line:",
    "Sf 96.07 Sulfate (96.07 is the molar weight of sulfate)",
};

const std::vector<std::string> AboutPage = {
    "About Pondera v4.4",
    "",
    "If you have any comments or just want to say hello,",
    "please mail me:",
    "the Pondera developers, through the project's page",
    "",
    "Written by the Pondera developers.",
    "",
    "Version 4.4, released in 2026.",
};

TMemo* Page(QWidget* parent, const std::vector<std::string>& lines, bool visible) {
  // No frame: the widest lines need the memo's full width to stay on one
  // line, and a page without scroll bars must show all of its lines.
  auto* memo = new TMemo(parent, lines, TScrollStyle::ssNone, TMemoBorder::bsNone);
  memo->SetBounds(0, 0, 281, 153);
  memo->SetVisible(visible);
  return memo;
}

}  // namespace

TForm4::TForm4()
    : TForm({.Caption = "Help",
             .Border = TBorderStyle::bsSingle,
             .Icons = TBorderIcons::SystemMenuMinimizeMaximize,
             .Left = 315,
             .Top = 210,
             .ClientWidth = 281,
             .ClientHeight = 154}),
      Memo1(Page(Client(), FindMolarWeightPage, false)),
      Memo2(Page(Client(), CalculatePage, true)),
      Memo3(Page(Client(), OptionsPage, false)),
      Memo4(Page(Client(), AbbreviationsPage, false)),
      Memo5(Page(Client(), AboutPage, true)) {}

}  // namespace pondera
