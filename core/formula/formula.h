// SPDX-License-Identifier: GPL-3.0-or-later
// The formula engine: reads formula text (core/formula/formulareader.h) and turns
// its tokens into a molar mass, atom counts per table row and the checklist
// lines, or into the reason there is none (core/formula/formularesult.h). Nothing is kept between
// calls: any number of threads may evaluate on one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/evaluator.h"
#include "core/formula/formulareader.h"
#include "core/formula/formularesult.h"
#include "core/formula/masssum.h"
#include "core/formula/onepassatoms.h"
#include "core/numbers/numbers.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera {

// Reads and evaluates `formula` with the rows 1 to table.RowCount(). Raises
// FloatOverflowError when a running weight reaches 2^127.
//
// Weights are summed per group, in the order of the token list: every
// product and sum of weights is taken with a 64-bit significand and each
// sum rounded to the stored format, as each token is read; a group's sum,
// times its multiplier, is added to the sum around it at its closing
// bracket, and a part's at the next dot or the end. A charge adds the
// electron's molar mass times its size, with the electron's sign, where it
// stands. The two decimals shown depend on that order of roundings.
//
// A labelled atom weighs its isotope's mass from `isotopes`; without one
// (the first overload), or where it lacks the isotope, the formula gives
// kUnknownIsotope with a reason that says which isotopes there are or why
// there is no table. Formulas without labels never read it.
FormulaResult Evaluate(std::string_view formula, const ElementTable& table);
FormulaResult Evaluate(std::string_view formula, const ElementTable& table,
                       const IsotopeTable& isotopes);

// An isotope table with nothing in it, for evaluations that have none.
const IsotopeTable& NoIsotopes();

// The parts of a result beyond the status, the molar mass, the counts, the
// charge, the tokens and the reason, which every caller gets. A caller that
// prints no checklist leaves it out and saves its work.
struct EvaluationParts {
  bool checklist = true;
  // The tokens, the counts, the named rows and the charge. A caller that
  // needs only the molar mass (or the reason there is none) leaves them
  // out, and the formula is summed as it is read: twice as fast. They may
  // still be set where the formula needs the full evaluation.
  bool details = true;
};

// Storage an engine reuses from one evaluation to the next: the brackets
// not yet closed while the formula is read, the weights and multiplier
// products kept for open groups while it is evaluated, and checklist lines
// out of use. None of it is part of a result.
struct EvaluationWorkspace {
  std::vector<OpenBracket> open_brackets;
  GroupRoom groups;
  std::vector<std::string> spare_lines;
  RewriteRoom rewrites;
};

// Evaluates formula after formula into results its caller keeps: once its
// own storage and the result's have grown, an ordinary formula allocates
// nothing. An engine is one caller's; threads each use their own, on one
// table if they like.
class FormulaEngine {
 public:
  // Evaluates as Evaluate does, into `result`, whose storage is reused.
  // What `parts` leaves out is left empty. When it raises
  // FloatOverflowError, `result` holds the tokens of the formula and its
  // status says nothing yet; it may still be evaluated into.
  void EvaluateInto(std::string_view formula, const ElementTable& table,
                    const EvaluationParts& parts, FormulaResult& result);
  void EvaluateInto(std::string_view formula, const ElementTable& table,
                    const IsotopeTable& isotopes, const EvaluationParts& parts,
                    FormulaResult& result);
  // The molar mass of `formula`, summed in the pass that reads it, for a
  // caller that needs nothing else: nothing where the formula gives none
  // or needs the full evaluation (EvaluateInto then says what it gives).
  std::optional<StoredReal> SummedMolarMass(std::string_view formula, const ElementTable& table);
  // The molar mass of `formula` and its atoms per element row, summed in
  // the pass that reads it (core/formula/onepassatoms.h), into `atoms`;
  // false where the formula gives none or needs the full evaluation.
  bool SumAtoms(std::string_view formula, const ElementTable& table, SummedAtoms& atoms);

 private:
  EvaluationWorkspace workspace_;
};

// The token list of a result, the form pondera-calc --tokens prints.
inline std::string TokenList(std::string_view formula, const FormulaResult& result) {
  return TokenList(formula, result.tokens);
}

// What the g/mol field shows for a result: the molar mass with two
// decimals, "ERROR!", or nothing for an empty formula.
std::string MolarMassText(const FormulaResult& result);

}  // namespace pondera
