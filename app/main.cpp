// Pondera's start-up: the application object and its title, the four
// windows (creating the main one loads periodic.txt from the current
// folder), the default options, the main window shown with the keyboard in
// the formula field, and the message loop.
#include "ui/forms.h"
#include "ui/mainwindow.h"
#include "ui/vcl.h"

#include <QApplication>

int main(int argc, char** argv) {
  using namespace pondera;
  QApplication application(argc, argv);
  SetApplicationTitle("Pondera");
  // Only closing the main window ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  CreateForms();
  Form1->Checklist1->SetChecked(true);
  Form1->SavePrefs1->SetChecked(true);
  Form1->SetVisible(true);
  Form1->SetFocus();
  Form1->Edit4->SetFocus();

  QApplication::exec();
  DestroyForms();
  return 0;
}
