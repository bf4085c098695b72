// SPDX-License-Identifier: GPL-3.0-or-later
// The Python module's view of one evaluated formula, in plain C++: what a
// result shows, taken from the engine's FormulaResult at once (the result
// itself is never kept or copied), and the parts a caller seldom needs
// (checklist, tokens, composition), worked out again from the formula when
// asked, with the exact masses and the uncertainty. Nothing here touches
// Python, so it runs without the interpreter's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/composition.h"
#include "core/formula/formula.h"
#include "core/formula/masses.h"
#include "core/formula/uncertainty.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera::python {

// An element table and the isotope table that goes with it, loaded once
// and then only read, shared by every result evaluated on them.
struct Tables {
  ElementTable elements;
  IsotopeTable isotopes;
};
using SharedTable = std::shared_ptr<const Tables>;

// The longest formula taken, the longest line pondera-calc reads: every
// evaluation is bounded in time and memory as pondera-calc's is.
std::size_t MaxFormulaBytes();

struct Evaluation {
  FormulaStatus status = FormulaStatus::kEmpty;
  // A running weight reached 2^127: no molar mass, "ERROR!" shown, as
  // pondera-calc shows it.
  bool overflow = false;
  StoredReal molar_mass;
  std::int64_t charge = 0;
  AtomCount total = 0;
  std::int64_t bad_token = 0;
  std::string reason;
  std::size_t place = 0;
  std::string text;  // the g/mol field's text: "249.69", "ERROR!" or ""

  bool HasMolarMass() const { return status == FormulaStatus::kMolarMass && !overflow; }
  // Whether the formula gave ERROR! (an empty formula gives nothing).
  bool Failed() const { return !HasMolarMass() && !text.empty(); }
};

// Evaluates with `engine` into `scratch`, whose storage is reused from
// formula to formula, and takes what a result shows from it.
Evaluation EvaluateFormula(std::string_view formula, const Tables& tables,
                           const EvaluationParts& parts, FormulaEngine& engine,
                           FormulaResult& scratch);

// The molar mass as --value writes it: the shortest decimal that reads back.
std::string ValueText(const Evaluation& evaluation);

// Every digit of a stored value: a binary fraction of b bits has exactly b
// decimal digits, so the text is the value itself ("18.0152800000000001...").
std::string ExactDecimalText(StoredReal value);

struct CompositionLine {
  // Its name points into the table, which the result keeps; its symbol is
  // `symbol`, for a labelled atom's ("[2H]") points into the evaluation,
  // which is gone once the details are worked out.
  CompositionRow row;
  std::string symbol;
  std::string mass_text;  // two decimals, as pondera-calc --composition shows them
  std::string percent_text;
};

struct Details {
  std::vector<std::string> checklist;
  std::vector<std::string> tokens;  // the token list's tokens
  std::vector<CompositionLine> composition;
  bool composition_overflow = false;  // a row's mass was too large to store
  // For a formula with a molar mass: its atoms (for an m/z), the exact
  // masses with pondera-calc --masses' texts, and the uncertainty.
  FormulaAtoms atoms;
  ExactMasses masses;
  std::string monoisotopic_text;  // six decimals, empty without masses
  std::string most_abundant_text;
  MolarMassUncertainty uncertainty;
  bool uncertainty_overflow = false;  // too large to store
};

// The checklist, tokens, composition, exact masses and uncertainty of
// `formula`, evaluated again.
Details WorkOutDetails(std::string_view formula, const Tables& tables);

}  // namespace pondera::python
