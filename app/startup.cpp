#include "app/startup.h"

#include "app/prefsfile.h"
#include "core/numbers.h"
#include "ui/mainwindow.h"
#include "ui/windowsupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>
#include <optional>

namespace pondera {

namespace {

// The preferences reach the four windows and the three marks through this.
class WindowsForPrefs : public PrefsWindows {
 public:
  explicit WindowsForPrefs(MainWindow& main) : main_(main) {}

  std::int32_t Left(PrefsWindow window) override { return Frame(window).Left(); }
  std::int32_t Top(PrefsWindow window) override { return Frame(window).Top(); }
  std::int32_t Width(PrefsWindow window) override { return Frame(window).OuterWidth(); }
  std::int32_t Height(PrefsWindow window) override { return Frame(window).OuterHeight(); }
  void SetLeft(PrefsWindow window, std::int32_t value) override { Frame(window).SetLeft(value); }
  void SetTop(PrefsWindow window, std::int32_t value) override { Frame(window).SetTop(value); }
  void SetWidth(PrefsWindow window, std::int32_t value) override {
    Frame(window).SetOuterWidth(value);
  }
  void SetHeight(PrefsWindow window, std::int32_t value) override {
    Frame(window).SetOuterHeight(value);
  }
  bool Checked(PrefsOption option) override { return Mark(option)->isChecked(); }
  void SetChecked(PrefsOption option, bool checked) override { Mark(option)->setChecked(checked); }

 private:
  WindowFrame& Frame(PrefsWindow window) {
    switch (window) {
      case PrefsWindow::kMain:
        return main_.frame();
      case PrefsWindow::kChecklist:
        return main_.checklist_window().frame();
      case PrefsWindow::kAbbreviations:
        return main_.abbreviations_window().frame();
      case PrefsWindow::kHelp:
        break;
    }
    return main_.help_window().frame();
  }
  QAction* Mark(PrefsOption option) {
    switch (option) {
      case PrefsOption::kChecklist:
        return main_.checklist_action();
      case PrefsOption::kShowAbbreviations:
        return main_.show_abbreviations_action();
      case PrefsOption::kSaveAtClose:
        break;
    }
    return main_.save_prefs_action();
  }

  MainWindow& main_;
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
  std::optional<Preferences> prefs;
  try {
    prefs = TryReadPrefs();
  } catch (const std::exception& error) {
    return ApplicationError(error);
  }

  // Creates all four windows; the main window loads the element table.
  MainWindow main_window;
  WindowsForPrefs windows(main_window);
  main_window.SetResetCommand([&windows] { ResetPreferences(windows); });
  if (prefs) ApplyPrefs(*prefs, windows);

  main_window.frame().Show();
  if (prefs && prefs->show_abbreviations_flag == '1') {
    main_window.abbreviations_window().frame().Show();
  }
  main_window.frame().Activate();
  main_window.FocusField(main_window.formula_edit());

  QApplication::exec();

  int code = 0;
  if (main_window.save_prefs_action()->isChecked()) {
    try {
      SavePrefs(windows);
    } catch (const std::exception& error) {
      main_window.checklist_window().frame().Hide();
      main_window.abbreviations_window().frame().Hide();
      main_window.help_window().frame().Hide();
      code = ApplicationError(error);
    }
  }
  return code;
}

}  // namespace pondera
