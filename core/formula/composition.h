// SPDX-License-Identifier: GPL-3.0-or-later
// What each element or group contributes to a formula's molar mass: the
// rows of its checklist, each with its mass and its share.
#pragma once

#include <string_view>
#include <vector>

#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/numbers/storedreal.h"

namespace pondera {

// One checklist row with its share of the molar mass.
struct CompositionRow {
  // Views into the table's row, valid while the table is, and for labelled
  // atoms into the result ("[13C]"), valid while it is.
  std::string_view symbol;  // without the blank a one-letter symbol carries
  std::string_view name;    // without its leading blank
  AtomCount count = 0;
  // Shown with two decimals, as FormatFixed writes them.
  StoredReal grams_per_mole;
  StoredReal percent;
  int row = 0;  // the table row, 1 up; 0 for a row made by hand
};

// The rows with atoms, in table order, for a result with a molar mass:
// the weight times the count, stored as every product is, and that part
// over the molar mass, times 100, stored again. The electrons of a charge
// have no row, so an ion's shares add up to a little more or less than 100.
// Raises FloatOverflowError where a part is too large to store.
std::vector<CompositionRow> Composition(const FormulaResult& result, const ElementTable& table);

// The same rows written over the first elements of `rows`, which grows
// when it is too short; returns how many. The elements past them are left
// as they are, so that a caller that asks formula after formula allocates
// nothing per formula once it has grown.
std::size_t CompositionInto(const FormulaResult& result, const ElementTable& table,
                            std::vector<CompositionRow>& rows);

}  // namespace pondera
