// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the formula strip, the g/mol, g and mol fields with their
// unit labels, the formula field below the visible client area that takes
// what the user types, and the main menu whose three check marks are the
// program's options. It owns the checklist, abbreviations and help windows,
// binds the fields to the field commands of the core, and binds F1 in its
// own window, the checklist and the abbreviations window to the help page
// about where the keyboard is.
#pragma once

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/fieldedit.h"
#include "ui/fittinglabel.h"
#include "ui/formulastrip.h"
#include "ui/helpwindow.h"
#include "ui/masseswindow.h"
#include "ui/checklistuncertainty.h"
#include "ui/solutionswindow.h"
#include "ui/menucommands.h"
#include "ui/toolwindows.h"
#include "ui/windowframe.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <cstddef>
#include <functional>
#include <string>
#include <memory>

namespace pondera {

class MainWindow : public QMainWindow {
 public:
  // Paints the strip navy and loads "periodic.txt" from the current folder
  // (an error there is shown in the error box, and the window still comes
  // up); then creates the checklist, abbreviations and help windows.
  MainWindow();
  ~MainWindow() override;

  // What File > Exit does; by default it ends the program at once with exit
  // code 0, skipping everything that follows the message loop.
  void SetExitCommand(std::function<void()> command) { exit_command_ = std::move(command); }
  // What Options > Reset prefs does: put the fixed places, sizes and marks
  // back.
  void SetResetCommand(std::function<void()> command) { reset_command_ = std::move(command); }

  WindowFrame& frame() { return frame_; }
  ChecklistWindow& checklist_window() { return *checklist_window_; }
  AbbreviationsWindow& abbreviations_window() { return *abbreviations_window_; }
  HelpWindow& help_window() { return *help_window_; }
  // The windows of the Tools menu.
  ToolWindows& tool_windows() { return *tool_windows_; }
  MassesWindow& masses_window() { return *masses_window_; }
  SolutionsWindow& solutions_window() { return *solutions_window_; }
  ChecklistUncertainty& checklist_uncertainty() { return *checklist_uncertainty_; }

  FormulaStrip* formula_strip() const { return formula_strip_; }
  FieldEdit* molar_mass_edit() const { return molar_mass_edit_; }
  FieldEdit* grams_edit() const { return grams_edit_; }
  FieldEdit* moles_edit() const { return moles_edit_; }
  FieldEdit* formula_edit() const { return formula_edit_; }
  FittingLabel* molar_mass_label() const { return molar_mass_label_; }
  FittingLabel* grams_label() const { return grams_label_; }
  FittingLabel* moles_label() const { return moles_label_; }
  QLabel* reason_label() const { return reason_label_; }

  QMenu* file_menu() const { return file_menu_; }
  QMenu* options_menu() const { return options_menu_; }
  QMenu* help_menu() const { return help_menu_; }
  QMenu* tools_menu() const { return tools_menu_; }
  // The three options live in these check marks alone.
  QAction* checklist_action() const { return checklist_action_; }
  QAction* show_abbreviations_action() const { return show_abbreviations_action_; }
  QAction* save_prefs_action() const { return save_prefs_action_; }

  // Puts the keyboard in `field` and makes its window the active one.
  void FocusField(FieldEdit* field);

 protected:
  // Closing the main window ends the message loop.
  void closeEvent(QCloseEvent* event) override;
  // A click on the bare client area.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class CommandFields;

  void BuildMenu();
  void BindHelpKeys();
  void AddToolWindows();
  void FocusFormula();
  void KeepAbbreviationsShown();
  void ToggleChecklist();
  void ToggleShowAbbreviations();
  // When the g/mol field shows the error, the strip marks the character at
  // fault, an open checklist gives the reason, and the
  // field's tooltip and what a screen reader says of it tell where the
  // formula failed and why.
  void ExplainMolarMassField(const FormulaResult& result);
  // Reads the isotope table when the formula in the field needs it and it
  // has not been read yet.
  void ReadIsotopesIfNeeded();
  // `length` characters from `place` are at fault.
  void SetMolarMassExplanation(const std::string& why, std::size_t place, std::size_t length);
  // The line under the fields that gives the reason, shown while there is
  // one: the window grows by its height, and has its usual size again
  // without it.
  void ShowReasonLine(const QString& reason);
  // Tells a screen reader the result, without taking the keyboard from the
  // formula.
  void AnnounceMolarMass(const FormulaResult& result);

  WindowFrame frame_;
  FormulaStrip* formula_strip_;
  FieldEdit* molar_mass_edit_;
  FieldEdit* grams_edit_;
  FittingLabel* molar_mass_label_;
  FittingLabel* grams_label_;
  FieldEdit* moles_edit_;
  FittingLabel* moles_label_;
  FieldEdit* formula_edit_;
  QLabel* reason_label_;

  QMenu* file_menu_ = nullptr;
  QMenu* options_menu_ = nullptr;
  QMenu* help_menu_ = nullptr;
  QMenu* tools_menu_ = nullptr;
  QAction* checklist_action_ = nullptr;
  QAction* show_abbreviations_action_ = nullptr;
  QAction* save_prefs_action_ = nullptr;

  std::function<void()> exit_command_ = [] { ExitWithoutCleanUp(0); };
  std::function<void()> reset_command_;
  // The element table formulas are evaluated with.
  ElementTable element_table_;
  // The isotopes labelled atoms weigh, read the first time a formula
  // needs them: most users never write a label.
  IsotopeTable isotope_table_;
  bool isotope_table_read_ = false;
  std::unique_ptr<CommandFields> command_fields_;

  std::unique_ptr<ChecklistWindow> checklist_window_;
  std::unique_ptr<AbbreviationsWindow> abbreviations_window_;
  std::unique_ptr<HelpWindow> help_window_;
  std::unique_ptr<ToolWindows> tool_windows_;
  std::unique_ptr<MassesWindow> masses_window_;
  std::unique_ptr<SolutionsWindow> solutions_window_;
  std::unique_ptr<ChecklistUncertainty> checklist_uncertainty_;
};

}  // namespace pondera
