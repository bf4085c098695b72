// SPDX-License-Identifier: GPL-3.0-or-later
// What Enter or a click in each field of the main window does: one short
// function per field over FieldView, the window's fields and checklist as
// these commands need them. The order in which a command calls the view is
// part of its behaviour (which field is written, focused and selected
// first), so it is tested without a display. What the window keeps between
// commands is a FieldState it owns.
#pragma once

#include <string>

#include "core/elementtable.h"
#include "core/formula.h"
#include "core/numbers.h"
#include "core/quantities.h"

namespace pondera {

enum class Field {
  kMolarMass,
  kGrams,
  kMoles,
  kFormula
};  // g/mol, g, mol, the hidden formula field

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

// What the main window keeps between commands; default-constructed it is
// the state at program start.
struct FieldState {
  StoredReal molar_mass;          // the last molar mass the formula gave
  QuantityCalculator quantities;  // the quantity fields at their last reading
};

// Enter in each field (the window calls these only for the Enter key), and
// a click in a quantity field. They raise FloatOverflowError where a value
// too large to store arises, having done what came before it.
// Enter in the formula field returns the formula's result, which says why
// there is no molar mass when the g/mol field shows "ERROR!".
FormulaResult EnterInFormulaField(FieldView& view, const ElementTable& table, FieldState& state);
void EnterInMolarMassField(FieldView& view, FieldState& state);
void EnterInGramsField(FieldView& view, FieldState& state);
void EnterInMolesField(FieldView& view, FieldState& state);
void ClickInQuantityField(FieldView& view, Field field);  // selects the field's text

}  // namespace pondera
