// SPDX-License-Identifier: GPL-3.0-or-later
// How sure a molar mass is: the standard atomic weights as IUPAC gives them
// (a value with its uncertainty, or the interval within which an element's
// weight varies in nature), built into the program from
// data/atomic-weights.txt, and the standard uncertainty of a formula's molar
// mass propagated from them by atom count.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/formula/formula.h"
#include "core/numbers/numbers.h"
#include "core/table/elementtable.h"

namespace pondera {

enum class WeightKind { kInterval, kValue };

struct StandardWeight {
  std::string_view symbol;  // "H", "Cl"
  int atomic_number = 0;
  WeightKind kind = WeightKind::kValue;
  // kInterval: the lowest and highest weight; kValue: the weight and its
  // uncertainty, as decimal texts exactly as IUPAC prints them.
  std::string_view first;
  std::string_view second;
};

// The 84 elements that have a standard atomic weight, by atomic number.
std::span<const StandardWeight> StandardWeights();
// The element's entry, or nullptr for a symbol without a standard weight
// (Tc, Pm, Po and the heavier ones but Th, Pa and U).
const StandardWeight* FindStandardWeight(std::string_view symbol);

// The standard uncertainty of the element's weight (k = 1): an interval read
// as a rectangular distribution, its half-width over sqrt(3); IUPAC's
// uncertainty of a value read as an expanded one, k = 2, so half of it.
Extended StandardUncertainty(const StandardWeight& weight);
// Whether `weight` lies inside the element's interval, or within the
// uncertainty of its value: only then does the uncertainty describe it.
bool WeightFits(const StandardWeight& standard, StoredReal weight);

struct MolarMassUncertainty {
  bool known = false;
  StoredReal standard;  // in g/mol, k = 1; 0 while not known
  // Why it is not known, naming the first row at fault as the formula
  // writes it: "Tc has no standard atomic weight".
  std::string unknown_reason;
};

// u(M)^2 = sum over the elements of (n_i u_i)^2, n_i the atoms of element i
// in the formula, those of the shipped groups (Me is CH3) included. A row
// whose weight has no known uncertainty (a user row, a changed group, an
// element without a standard weight or with a weight outside its range)
// makes the whole uncertainty unknown, never 0. The electron's molar mass,
// which a charge adds, is known to far better than any weight and counts as
// exact. For a result with a molar mass.
MolarMassUncertainty Uncertainty(const FormulaResult& result, const ElementTable& table);

// The uncertainty with two significant digits ("0.0038"), or "unknown".
std::string UncertaintyText(const MolarMassUncertainty& uncertainty);
// The checklist's line: "Uncertainty: ±0.0038 g/mol", or "Uncertainty:
// unknown (Tc has no standard atomic weight)".
std::string UncertaintyLine(const MolarMassUncertainty& uncertainty);

}  // namespace pondera
