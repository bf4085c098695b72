// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/commands/commands.h"

#include "core/formula/formula.h"

namespace pondera {

namespace {

// Reads the three quantity fields in order; an overflow leaves the fields
// after the failing one unread.
void ReadQuantities(FieldView& view, QuantityCalculator& quantities) {
  const std::string molar_mass = view.Text(Field::kMolarMass);
  const std::string grams = view.Text(Field::kGrams);
  const std::string moles = view.Text(Field::kMoles);
  quantities.Read(molar_mass, grams, moles);
}

void EnterInQuantityField(FieldView& view, Field own) {
  const bool empty = view.Text(own).empty();
  QuantityCalculator quantities;
  ReadQuantities(view, quantities);
  const std::optional<QuantityText> result = quantities.Enter(own, empty);
  if (!result) return;
  const Field target = result->field;
  view.SetText(target, result->text);
  view.SetFocus(target);
  view.SelectAll(target);
}

// The error leaves the focus in the formula field, where Enter was pressed.
void ShowError(FieldView& view) {
  view.SetText(Field::kMolarMass, kErrorText);
  view.SelectAll(Field::kFormula);
}

}  // namespace

FormulaResult EnterInFormulaField(FieldView& view, const ElementTable& table,
                                  const IsotopeTable& isotopes) {
  const std::string formula = view.Text(Field::kFormula);
  if (formula.empty()) return {};
  FormulaResult result = Evaluate(formula, table, isotopes);
  // Nothing but blanks: the checklist and the other fields stay.
  if (result.status == FormulaStatus::kNoTokens) {
    ShowError(view);
    return result;
  }
  view.ClearChecklist();
  // The quantity fields are read as they stand, before the g/mol field gets
  // the new result; a mass and an amount both given make way for the new
  // compound, even when it gives no molar mass.
  QuantityCalculator quantities;
  ReadQuantities(view, quantities);
  if (quantities.Valid(Field::kGrams) && quantities.Valid(Field::kMoles)) view.Clear(Field::kGrams);
  if (!result.HasMolarMass()) {
    ShowError(view);
    return result;
  }

  if (view.ChecklistEnabled()) {
    view.ShowChecklist();
    for (const std::string& line : result.checklist) view.AddChecklistLine(line);
  }
  const std::string text = MolarMassText(result);
  view.ActivateMainWindow();
  view.SetText(Field::kMolarMass, text);
  view.SetFocus(Field::kFormula);
  view.SelectAll(Field::kFormula);
  return result;
}

void EnterInMolarMassField(FieldView& view) { EnterInQuantityField(view, Field::kMolarMass); }

void EnterInGramsField(FieldView& view) { EnterInQuantityField(view, Field::kGrams); }

void EnterInMolesField(FieldView& view) { EnterInQuantityField(view, Field::kMoles); }

void ClickInQuantityField(FieldView& view, Field field) { view.SelectAll(field); }

}  // namespace pondera
