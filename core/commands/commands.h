// SPDX-License-Identifier: GPL-3.0-or-later
// What Enter or a click in each field of the main window does: one short
// function per field over FieldView, the window's fields and checklist as
// these commands need them. The order in which a command calls the view is
// part of its behaviour (which field is written, focused and selected
// first), so it is tested without a display. Each command reads the fields
// it needs afresh, so nothing is kept between commands.
#pragma once

#include <string>

#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/numbers/numbers.h"
#include "core/commands/quantities.h"

namespace pondera {

class FieldView {
 public:
  virtual ~FieldView() = default;
  virtual std::string Text(Field field) = 0;
  virtual void SetText(Field field, const std::string& text) = 0;
  virtual void Clear(Field field) = 0;
  virtual void SelectAll(Field field) = 0;
  virtual void SetFocus(Field field) = 0;
  virtual void ActivateMainWindow() = 0;
  virtual bool ChecklistEnabled() = 0;  // the Options > Checklist mark
  virtual void ShowChecklist() = 0;
  virtual void ClearChecklist() = 0;
  virtual void AddChecklistLine(const std::string& line) = 0;
};

// Enter in each field (the window calls these only for the Enter key), and
// a click in a quantity field. They raise FloatOverflowError where a value
// too large to store arises, having done what came before it.
// Enter in the formula field returns the formula's result, which says why
// there is no molar mass when the g/mol field shows "ERROR!".
// Labelled atoms weigh their isotopes from `isotopes`.
FormulaResult EnterInFormulaField(FieldView& view, const ElementTable& table,
                                  const IsotopeTable& isotopes);
inline FormulaResult EnterInFormulaField(FieldView& view, const ElementTable& table) {
  return EnterInFormulaField(view, table, NoIsotopes());
}
void EnterInMolarMassField(FieldView& view);
void EnterInGramsField(FieldView& view);
void EnterInMolesField(FieldView& view);
void ClickInQuantityField(FieldView& view, Field field);  // selects the field's text

}  // namespace pondera
