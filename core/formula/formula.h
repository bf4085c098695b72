// SPDX-License-Identifier: GPL-3.0-or-later
// The formula engine: reads formula text (core/formula/formulareader.h) and turns
// its tokens into a molar mass, atom counts per table row and the checklist
// lines, or into the reason there is none. Nothing is kept between calls:
// any number of threads may evaluate on one table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/formulareader.h"
#include "core/formula/masssum.h"
#include "core/numbers/numbers.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera {

// What the g/mol field shows for a formula that gives no molar mass.
constexpr const char* kErrorText = "ERROR!";

// Atom counts are 64 bits wide; a formula whose counts would not fit is an
// error, never a wrapped number.
using AtomCount = std::uint64_t;
// Slot 0 is the total, slots 1 to 143 count the atoms of the table rows.
using AtomCounts = std::array<AtomCount, ElementTable::kMaxRows + 1>;

enum class FormulaStatus {
  kMolarMass,       // molar_mass holds the result
  kEmpty,           // the text is empty: there is nothing to show
  kNoTokens,        // the text holds nothing but blanks
  kUnreadable,      // the reader stopped at a character it cannot read
  kUnknownSymbol,   // token number bad_token names no table row
  kUnknownIsotope,  // token number bad_token labels an isotope that the
                    // isotope table does not hold, or there is no table
  kCountOverflow,   // an atom count, the total or the charge does not fit
  kBelowMinimum,    // the molar mass lies below kMinimumMolarMass
};

// Atoms of one isotope of an element row, labelled in the formula ([13C],
// ¹³C, ^13C, or D and T for hydrogen's): weighed at the isotope's mass,
// counted apart from the row's other atoms.
struct IsotopeAtoms {
  std::uint8_t row = 0;  // the element's row
  std::uint16_t mass_number = 0;
  AtomCount count = 0;
  // The isotope's mass in u, rounded to the stored format as a weight is:
  // its molar mass in g/mol.
  StoredReal weight;
  // How the checklist and the composition name it: "[13C]", "[2H]".
  std::array<char, 8> label{};

  std::string_view Label() const {
    return {label.data(), std::char_traits<char>::length(label.data())};
  }
  friend bool operator==(const IsotopeAtoms&, const IsotopeAtoms&) = default;
};

struct FormulaResult {
  // The tokens read: all of them, or those before the reader stopped.
  std::vector<FormulaToken> tokens;
  FormulaStatus status = FormulaStatus::kEmpty;
  // The 1-based number in the token list of the token that failed: an
  // unknown symbol, or one beyond the last token when a group is left open
  // at the end; 0 otherwise.
  std::int64_t bad_token = 0;
  // Why there is no molar mass, in the user's terms, and the 1-based place
  // in characters of the character it is about (0 when it is about the
  // whole formula). Empty with a molar mass and for an empty text.
  std::string reason;
  std::size_t reason_place = 0;
  // The bytes of the formula the reason names, where they begin and how
  // many: the character at the place, or a whole symbol, number or pair of
  // brackets; 0 bytes when it is about the whole formula.
  std::size_t reason_offset = 0;
  std::size_t reason_bytes = 0;
  // The rest is complete only with kMolarMass.
  StoredReal molar_mass;
  AtomCounts counts{};
  std::int64_t charge = 0;  // in elementary charges, negative for an anion
  // The labelled atoms; with a molar mass in table order, then by mass
  // number. They are in the total (counts[0]), not in their row's count.
  std::vector<IsotopeAtoms> isotopes;
  // The rows the formula named, so that a result evaluated into again
  // clears only their counts: every row with a count that is not 0 is
  // among them. With a molar mass they are in table order, and a row named
  // only with no atoms ("(H)0") is among them with a count of 0.
  std::array<std::uint8_t, ElementTable::kMaxRows> named_rows{};
  std::size_t named_row_count = 0;
  // "Total: 21 atoms/groups", "Charge: 2-" for an ion, " ", then one line
  // per row with atoms, in table order: "10 H  ( Hydrogen)" keeps the
  // symbol's and the name's blanks; a row's labelled atoms follow it, a
  // line per isotope: "2 [2H] ( Hydrogen)".
  std::vector<std::string> checklist;

  bool HasMolarMass() const { return status == FormulaStatus::kMolarMass; }
  std::span<const std::uint8_t> NamedRows() const { return {named_rows.data(), named_row_count}; }

  // Equal when everything above is: the named rows beyond their count are
  // no part of the value.
  friend bool operator==(const FormulaResult& a, const FormulaResult& b);
};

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
  // One word per saved weight or product; one bit per depth says whether
  // the group that opened there saved one.
  std::vector<std::uint64_t> saved_weights;
  std::vector<std::uint64_t> saved_factors;
  std::vector<std::uint64_t> weight_saved_at;
  std::vector<std::uint64_t> factor_saved_at;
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
