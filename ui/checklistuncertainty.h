// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools menu's "Show &uncertainty in checklist": when checked, the
// checklist gets one more line after the atoms and groups of a formula, the
// standard uncertainty of its molar mass ("Uncertainty: ±0.0038 g/mol"). It
// is off until the user turns it on, so the checklist is as it always was;
// turning it on or off adds or takes away the line of the formula shown.
// Its mark is kept in Tools.ini, as Uncertainty=1 in the section
// "Checklist" while it is on.
#pragma once

#include "core/formula/formula.h"
#include "core/table/elementtable.h"
#include "ui/checklistwindow.h"
#include "ui/toolsettings.h"

#include <QAction>
#include <QMenu>

#include <string>

namespace pondera {

class ChecklistUncertainty {
 public:
  // Adds its item to `tools_menu`.
  ChecklistUncertainty(QMenu& tools_menu, ChecklistWindow& checklist);

  QAction* action() const { return action_; }

  // After Enter in the formula field; `checklist_filled` says whether the
  // checklist got the formula's lines.
  void FollowFormula(const FormulaResult& result, const ElementTable& table, bool checklist_filled);

  // The mark from Tools.ini, and `settings` with it; Reset prefs turns it off.
  void Restore(const ToolsSettings& settings);
  ToolsSettings Kept(ToolsSettings settings) const;
  void Reset();

 private:
  void Toggle();

  ChecklistWindow& checklist_;
  QAction* action_;
  // The line for the formula the checklist lists (UTF-8, where the table's
  // lines are single bytes); empty when it lists none.
  std::string line_;
};

}  // namespace pondera
