// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "app/prefsfile.h"
#include "app/prefswindows.h"
#include "app/toolsfile.h"
#include "core/errors.h"
#include "ui/errorbox.h"
#include "ui/mainwindow.h"
#include "ui/menucommands.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>
#include <optional>

namespace pondera {

namespace {

const char* ErrorKind(const std::exception& error) {
  if (dynamic_cast<const IoError*>(&error) != nullptr) return "IoError";
  if (dynamic_cast<const FloatOverflowError*>(&error) != nullptr) return "FloatOverflowError";
  return "Error";
}

}  // namespace

int ApplicationError(const std::exception& error) {
  std::fprintf(stderr, "pondera: %s\n", WithFullStop(error.what()).c_str());
  if (const std::string where = ErrorLocationLine(error); !where.empty()) {
    std::fprintf(stderr, "pondera: %s\n", where.c_str());
  }
  std::fflush(stderr);
  const QString text =
      QString("Exception ") + ErrorKind(error) + " in module pondera.\n\n" + ErrorBoxText(error);
  QMessageBox box(QMessageBox::Critical, "Application Error", text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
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
                   [](QSessionManager&) { ExitWithoutCleanUp(0); });

  // Prefs.ini is read before any window exists; a word where a number
  // stands ends the program here.
  std::optional<Preferences> prefs;
  try {
    prefs = TryReadPrefs();
  } catch (const std::exception& error) {
    return ApplicationError(error);
  }

  // What the tool windows kept; a Tools.ini that cannot be read leaves
  // them at their defaults.
  const ToolsSettings tools_settings = ReadToolsFile();

  // Creates all four windows and the tool windows; the main window loads
  // the element table.
  MainWindow main_window;
  WindowsForPrefs windows(main_window);
  ToolWindows& tools = main_window.tool_windows();
  ChecklistUncertainty& uncertainty = main_window.checklist_uncertainty();
  main_window.SetResetCommand([&windows, &tools, &uncertainty] {
    ResetPreferences(windows);
    tools.ResetPlaces();
    uncertainty.Reset();
    windows.KeepShownWindowsInReach();
    tools.KeepShownWindowsInReach();
  });
  if (prefs) ApplyPrefs(*prefs, windows);
  tools.Restore(tools_settings);
  uncertainty.Restore(tools_settings);

  main_window.frame().Show();
  if (prefs && prefs->show_abbreviations_flag == '1') {
    main_window.abbreviations_window().frame().Show();
  }
  tools.ShowKeptShown(tools_settings);
  main_window.frame().Activate();
  main_window.FocusField(main_window.formula_edit());

  QApplication::exec();

  int code = 0;
  if (main_window.save_prefs_action()->isChecked()) {
    // The tool windows follow the same mark as the other windows: with
    // it off, nothing of this run is remembered. Tools.ini is written only
    // once there is something in it: a user who never opens a tool gets no
    // file of it.
    const bool save_tools =
        !tools_settings.empty() || tools.AnyShown() || uncertainty.action()->isChecked();
    try {
      SavePrefs(windows);
      if (save_tools) SaveToolsFile(uncertainty.Kept(tools.Kept(tools_settings)));
    } catch (const std::exception& error) {
      main_window.checklist_window().frame().Hide();
      main_window.abbreviations_window().frame().Hide();
      main_window.help_window().frame().Hide();
      tools.HideAll();
      code = ApplicationError(error);
    }
  }
  return code;
}

}  // namespace pondera
