#include "core/commands.h"

#include "core/elementtable.h"
#include "core/formula.h"

namespace pondera {

Real6 MolarMass;
Real6 MolarMassValue;
Real6 GramsValue;
Real6 MolesValue;
bool MolarMassValid = false;
bool GramsValid = false;
bool MolesValid = false;

void ResetCommandState() {
  MolarMass = MolarMassValue = GramsValue = MolesValue = Real6();
  MolarMassValid = GramsValid = MolesValid = false;
  Formula.clear();
  ClearCounts(Counts);
  TokenPos = 0;
  ParseError = false;
}

namespace {

void ReadQuantity(WindowAccess& windows, Field field, Real6& value, bool& valid) {
  const ParsedNumber number = ParseNumber(windows.Text(field));
  // The value is stored even when the text was rejected; nothing uses it
  // then, but an overflow still raises here.
  value = Real6(number.Value);
  valid = number.Accepted && value.Value() > 0;
}

void ShowResult(WindowAccess& windows, Field field, const std::string& text) {
  windows.SetText(field, text);
  windows.SetFocus(field);
  windows.SelectAll(field);
}

}  // namespace

void ReadQuantities(WindowAccess& windows) {
  ReadQuantity(windows, Field::Edit1, MolarMassValue, MolarMassValid);
  ReadQuantity(windows, Field::Edit2, GramsValue, GramsValid);
  ReadQuantity(windows, Field::Edit3, MolesValue, MolesValid);
}

void CalcMolarMass(WindowAccess& windows) {
  const Real6 result(Extended(GramsValue) / Extended(MolesValue));
  ShowResult(windows, Field::Edit1, FormatFixed(result, 2));
}

void CalcGrams(WindowAccess& windows) {
  const Real6 result(Extended(MolarMassValue) * Extended(MolesValue));
  ShowResult(windows, Field::Edit2, FormatScaled(result));
}

void CalcMoles(WindowAccess& windows) {
  const Real6 result(Extended(GramsValue) / Extended(MolarMassValue));
  ShowResult(windows, Field::Edit3, FormatScaled(result));
}

std::string FormatScaled(Real6 value) {
  // The small thresholds and factors are the nearest extended values, not
  // exact; a result of exactly 0.001 is stored just below 0.001 and is
  // written as 1000.00E-6.
  struct Row {
    Extended Threshold;
    Extended Factor;
    const char* Suffix;
  };
  static constexpr Row Rows[] = {
      {1e9L, 1e-9L, "E9"},      {1e6L, 1e-6L, "E6"},  {1000.0L, 0.001L, "E3"}, {1.0L, 1.0L, ""},
      {0.001L, 1000.0L, "E-3"}, {1e-6L, 1e6L, "E-6"}, {1e-9L, 1e9L, "E-9"},
  };
  const Extended r = value;
  Real6 scaled = value;
  const char* suffix = "";
  for (const Row& row : Rows) {
    if (r >= row.Threshold) {
      if (row.Factor != 1.0L) scaled = Real6(r * row.Factor);
      suffix = row.Suffix;
      break;
    }
  }
  // The decimals are chosen before rounding, so 99.99999 becomes 100.000.
  const Extended s = scaled;
  const int decimals = s >= 100 ? 2 : (s >= 10 ? 3 : 4);
  return FormatFixed(s, decimals) + suffix;
}

void Edit1KeyPress(WindowAccess& windows, char key) {
  if (key != EnterKey) return;
  const bool empty = windows.Text(Field::Edit1).empty();
  ReadQuantities(windows);
  if (empty) {
    if (GramsValid && MolesValid) CalcMolarMass(windows);
    return;
  }
  if (MolarMassValid && GramsValid && MolesValid) return;
  if (MolarMassValid && GramsValid) {
    CalcMoles(windows);
  } else if (MolarMassValid && MolesValid) {
    CalcGrams(windows);
  }
}

void Edit2KeyPress(WindowAccess& windows, char key) {
  if (key != EnterKey) return;
  const bool empty = windows.Text(Field::Edit2).empty();
  ReadQuantities(windows);
  if (empty) {
    if (MolarMassValid && MolesValid) CalcGrams(windows);
    return;
  }
  if (MolarMassValid && GramsValid && MolesValid) return;
  if (MolarMassValid && GramsValid) {
    CalcMoles(windows);
  } else if (GramsValid && MolesValid) {
    CalcMolarMass(windows);
  }
}

void Edit3KeyPress(WindowAccess& windows, char key) {
  if (key != EnterKey) return;
  const bool empty = windows.Text(Field::Edit3).empty();
  ReadQuantities(windows);
  if (empty) {
    if (MolarMassValid && GramsValid) CalcMoles(windows);
    return;
  }
  if (MolarMassValid && GramsValid && MolesValid) return;
  if (MolarMassValid && MolesValid) {
    CalcGrams(windows);
  } else if (GramsValid && MolesValid) {
    CalcMolarMass(windows);
  }
}

void Edit1Click(WindowAccess& windows) { windows.SelectAll(Field::Edit1); }
void Edit2Click(WindowAccess& windows) { windows.SelectAll(Field::Edit2); }
void Edit3Click(WindowAccess& windows) { windows.SelectAll(Field::Edit3); }

namespace {

void ShowError(WindowAccess& windows) {
  windows.SetText(Field::Edit1, ErrorText);
  windows.SelectAll(Field::Edit4);
  ParseError = false;
}

void FillChecklist(WindowAccess& windows) {
  windows.ShowChecklist();
  windows.AddChecklistLine("Total: " + std::to_string(Counts[0]) + " atoms/groups");
  windows.AddChecklistLine(" ");
  for (std::size_t i = 1; i <= MaxElements; ++i) {
    if (Counts[i] == 0) continue;
    // Symbol and name as stored: "10 H  ( Hydrogen)" keeps the symbol's
    // blank and the name's leading blank.
    windows.AddChecklistLine(std::to_string(Counts[i]) + " " + Elements[i].Symbol + " (" +
                             Elements[i].Name + ")");
  }
}

}  // namespace

void Edit4KeyPress(WindowAccess& windows, char key) {
  if (key != EnterKey) return;
  if (windows.Text(Field::Edit4).empty()) return;
  // A raised error in an earlier command may have ended it with the flag
  // still set; every evaluation starts with it clear.
  ParseError = false;
  Formula = windows.Text(Field::Edit4);
  NormalizeFormula(Formula);
  TokenizeFormula(Formula);
  if (Formula.empty()) {
    ShowError(windows);
    return;
  }

  try {
    TokenPos = 1;
    ClearCounts(Counts);
    MolarMass = EvalGroup(Formula, Counts);
    windows.ClearChecklist();
    ReadQuantities(windows);
  } catch (...) {
    ParseError = false;
    throw;
  }
  if (GramsValid && MolesValid) windows.Clear(Field::Edit2);

  for (std::size_t i = 1; i <= MaxElements; ++i) {
    if (__builtin_add_overflow(Counts[0], Counts[i], &Counts[0])) ParseError = true;
  }
  if (Extended(MolarMass) < MolarMassThreshold) ParseError = true;
  if (ParseError) {
    ShowError(windows);
    return;
  }

  if (windows.ChecklistChecked()) FillChecklist(windows);
  const std::string text = FormatFixed(MolarMass, 2);
  windows.FocusMainWindow();
  windows.SetText(Field::Edit1, text);
  windows.SetFocus(Field::Edit4);
  windows.SelectAll(Field::Edit4);
}

}  // namespace pondera
