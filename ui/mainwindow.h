// The main window, TForm1 (Form1): the formula strip, the g/mol, g and mol
// fields with their labels, the hidden formula field Edit4 that takes what
// the user types, and the main menu whose three check marks are the
// program's options. Its handlers bind the fields to the two commands of the
// core, and it gives the core the window access they need.
#pragma once

#include "core/commands.h"
#include "ui/vcl.h"

#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <memory>
#include <string>

namespace pondera {

class TForm1 : public TForm {
 public:
  // Runs FormCreate: paints the strip navy, then loads "periodic.txt" from
  // the current folder (an error there is shown and the window still comes
  // up).
  TForm1();
  ~TForm1() override;

  TImage* Image1;
  TEdit* Edit1;  // g/mol
  TEdit* Edit2;  // g
  TStaticText* StaticText1;
  TStaticText* StaticText2;
  TEdit* Edit3;  // mol
  TStaticText* StaticText3;
  TEdit* Edit4;  // the formula, below the visible client area

  QMenuBar* MainMenu1;
  QMenu* File1;
  TMenuItem* Exit1;
  QMenu* Options1;
  TMenuItem* Checklist1;
  TMenuItem* Showabbrieviations1;
  TMenuItem* SavePrefs1;
  TMenuItem* Standardprefs1;
  QMenu* Help1;
  TMenuItem* Findmolarweight1;
  TMenuItem* calc1;
  TMenuItem* Options2;
  TMenuItem* Abbrieviations1;
  QAction* N1;
  TMenuItem* About1;

  // File > Exit: ends the program at once with exit code 0, skipping
  // everything that follows the message loop.
  std::function<void()> ExitProgram = [] { Halt(0); };
  // Options > Reset prefs: puts the fixed places, sizes and marks back.
  std::function<void()> ResetPrefs;

  // What the commands of the core reach the windows through.
  FieldView& Windows();

  void FormCreate();
  void FormClick();
  void Image1Click();
  void Edit1Click();
  void Edit2Click();
  void Edit3Click();
  void Edit1KeyPress(char key);
  void Edit2KeyPress(char key);
  void Edit3KeyPress(char key);
  void Edit4Change();
  void Edit4KeyDown(int key, Qt::KeyboardModifiers shift);
  void Edit4KeyPress(char key);
  void Exit1Click();
  void Checklist1Click();
  void Showabbrieviations1Click();
  void SavePrefs1Click();
  void Standardprefs1Click();
  void Findmolarweight1Click();
  void calc1Click();
  void Options2Click();
  void Abbrieviations1Click();
  void About1Click();

  // The formula strip.
  void ClearDisplay();
  void DrawFormula(std::string text);

 protected:
  // Closing the main window ends the message loop.
  void closeEvent(QCloseEvent* event) override;

 private:
  class Access;
  std::unique_ptr<Access> access_;
};

extern TForm1* Form1;

}  // namespace pondera
