// The two commands behind the main window's fields: the molar-mass command
// (Enter in the formula field) and the quantity calculator (Enter in the
// g/mol, g and mol fields). They reach the windows only through
// WindowAccess, so they run and are tested without a window system; the
// order in which they call it is part of their behaviour.
#pragma once

#include <string>

#include "core/numbers.h"

namespace pondera {

enum class Field { Edit1, Edit2, Edit3, Edit4 };  // g/mol, g, mol, formula

class WindowAccess {
 public:
  virtual ~WindowAccess() = default;
  virtual std::string Text(Field field) = 0;
  virtual void SetText(Field field, const std::string& text) = 0;
  virtual void Clear(Field field) = 0;
  virtual void SelectAll(Field field) = 0;
  virtual void SetFocus(Field field) = 0;
  virtual void FocusMainWindow() = 0;
  virtual bool ChecklistChecked() = 0;
  virtual void ShowChecklist() = 0;
  virtual void ClearChecklist() = 0;
  virtual void AddChecklistLine(const std::string& line) = 0;
};

constexpr char EnterKey = 13;
constexpr const char* ErrorText = "ERROR!";
// A molar mass below this counts as no result; 0.8 itself is one.
constexpr Extended MolarMassThreshold = DecimalConstant("0.8");

// The last molar mass the command evaluated.
extern StoredReal MolarMass;

// What the three quantity fields held at their last reading.
extern StoredReal MolarMassValue;
extern StoredReal GramsValue;
extern StoredReal MolesValue;
extern bool MolarMassValid;
extern bool GramsValid;
extern bool MolesValid;

// Puts every global of the commands and the formula engine back to its
// state at program start (the element table excepted).
void ResetCommandState();

// Reads Edit1, Edit2, Edit3 in this order into the stored quantities. A
// value of 2^127 or more raises FloatOverflowError when it is stored, and
// the fields after it are not read.
void ReadQuantities(WindowAccess& windows);
void CalcMolarMass(WindowAccess& windows);
void CalcGrams(WindowAccess& windows);
void CalcMoles(WindowAccess& windows);

// A mass or amount as the g and mol fields show it: scaled by a power of
// 1000 with its suffix ("1.4613E-3"), 2 to 4 decimals.
std::string FormatScaled(StoredReal value);

void Edit1KeyPress(WindowAccess& windows, char key);
void Edit2KeyPress(WindowAccess& windows, char key);
void Edit3KeyPress(WindowAccess& windows, char key);
void Edit1Click(WindowAccess& windows);
void Edit2Click(WindowAccess& windows);
void Edit3Click(WindowAccess& windows);

// The molar-mass command.
void Edit4KeyPress(WindowAccess& windows, char key);

}  // namespace pondera
