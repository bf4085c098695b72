// SPDX-License-Identifier: GPL-3.0-or-later
// What each element or group contributes to a formula's molar mass: the
// rows of its checklist, each with its mass and its share.
#pragma once

#include <string>
#include <vector>

#include "core/elementtable.h"
#include "core/formula.h"

namespace pondera {

// One checklist row with its share of the molar mass.
struct CompositionRow {
  std::string symbol;  // without the blank a one-letter symbol carries
  std::string name;    // without its leading blank
  AtomCount count = 0;
  std::string grams_per_mole;  // two decimals
  std::string percent;         // two decimals
};

// The rows with atoms, in table order, for a result with a molar mass:
// the weight times the count, stored as every product is, and that part
// over the molar mass, times 100, stored again. The electrons of a charge
// have no row, so an ion's shares add up to a little more or less than 100.
// Raises FloatOverflowError where a part is too large to store.
std::vector<CompositionRow> Composition(const FormulaResult& result, const ElementTable& table);

}  // namespace pondera
