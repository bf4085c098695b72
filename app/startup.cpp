#include "app/startup.h"

#include "app/prefsfile.h"
#include "core/numbers.h"
#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/forms.h"
#include "ui/helpwindow.h"
#include "ui/mainwindow.h"
#include "ui/vcl.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>

namespace pondera {

namespace {

// The preferences reach the four windows and the three marks through this.
class FormsPrefsWindows : public PrefsWindows {
 public:
  std::int32_t Left(WindowId window) override { return Form(window)->Left(); }
  std::int32_t Top(WindowId window) override { return Form(window)->Top(); }
  std::int32_t Width(WindowId window) override { return Form(window)->Width(); }
  std::int32_t Height(WindowId window) override { return Form(window)->Height(); }
  void SetLeft(WindowId window, std::int32_t value) override { Form(window)->SetLeft(value); }
  void SetTop(WindowId window, std::int32_t value) override { Form(window)->SetTop(value); }
  void SetWidth(WindowId window, std::int32_t value) override { Form(window)->SetWidth(value); }
  void SetHeight(WindowId window, std::int32_t value) override { Form(window)->SetHeight(value); }
  bool Checked(OptionMark mark) override { return Item(mark)->Checked(); }
  void SetChecked(OptionMark mark, bool checked) override { Item(mark)->SetChecked(checked); }

 private:
  static TForm* Form(WindowId window) {
    switch (window) {
      case WindowId::Form1:
        return Form1;
      case WindowId::Form2:
        return Form2;
      case WindowId::Form3:
        return Form3;
      case WindowId::Form4:
        break;
    }
    return Form4;
  }
  static TMenuItem* Item(OptionMark mark) {
    switch (mark) {
      case OptionMark::Checklist1:
        return Form1->Checklist1;
      case OptionMark::Showabbrieviations1:
        return Form1->Showabbrieviations1;
      case OptionMark::SavePrefs1:
        break;
    }
    return Form1->SavePrefs1;
  }
};

const char* ErrorKind(const std::exception& error) {
  if (dynamic_cast<const IoError*>(&error) != nullptr) return "IoError";
  if (dynamic_cast<const FloatOverflowError*>(&error) != nullptr) return "FloatOverflowError";
  return "Error";
}

}  // namespace

int ApplicationError(const std::exception& error) {
  const std::string message = WithFullStop(error.what());
  const std::string text =
      std::string("Exception ") + ErrorKind(error) + " in module pondera.\n\n" + message;
  std::fprintf(stderr, "pondera: %s\n", message.c_str());
  std::fflush(stderr);
  QMessageBox box(QMessageBox::Critical, "Application Error", ToQString(text), QMessageBox::Ok);
  box.exec();
  return 1;
}

int RunProgram(int argc, char** argv) {
  QApplication application(argc, argv);
  SetApplicationTitle("Pondera");
  // Only closing the main window ends the program; a secondary window's
  // close box only hides it.
  QApplication::setQuitOnLastWindowClosed(false);
  // The desktop session ending ends the program at once, like File > Exit:
  // nothing is written.
  QObject::connect(&application, &QGuiApplication::commitDataRequest,
                   [](QSessionManager&) { Halt(0); });

  // Prefs.ini is read before any window exists; a word where a number
  // stands ends the program here.
  bool prefsRead;
  try {
    prefsRead = TryReadPrefs();
  } catch (const std::exception& error) {
    return ApplicationError(error);
  }

  CreateForms();
  FormsPrefsWindows windows;
  Form1->ResetPrefs = [&windows] { ResetPrefs(windows); };
  if (prefsRead) {
    ApplyPrefs(windows);
  } else {
    Form1->Checklist1->SetChecked(true);
    Form1->SavePrefs1->SetChecked(true);
  }

  Form1->SetVisible(true);
  if (PrefsValues.AbbrevFlag == '1') Form3->SetVisible(true);
  Form1->SetFocus();
  Form1->Edit4->SetFocus();

  QApplication::exec();

  int code = 0;
  if (Form1->SavePrefs1->Checked()) {
    try {
      SavePrefs(windows);
    } catch (const std::exception& error) {
      for (TForm* form :
           {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3), static_cast<TForm*>(Form4)})
        form->SetVisible(false);
      code = ApplicationError(error);
    }
  }
  DestroyForms();
  return code;
}

}  // namespace pondera
