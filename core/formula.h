// SPDX-License-Identifier: GPL-3.0-or-later
// The formula engine: the normaliser and the tokeniser that turn formula
// text into a token list, and the evaluator that turns the list into a
// molar mass, atom counts per table row and the checklist lines. Nothing is
// kept between calls: any number of threads may evaluate on one table.
//
// Token list: tokens joined by one blank. Element tokens carry their count
// in front ("2H"), groups are "(" ... ")" with the multiplier as the token
// after ")": "Cu S 4O ( 2H O ) 5" for CuSO4.5H2O.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/elementtable.h"
#include "core/numbers.h"

namespace pondera {

// A molar mass below this counts as no result; 0.8 itself is one. It is the
// value with a 64-bit significand nearest to 0.8, which the one correctly
// rounded division 4 / 5 gives.
inline const Extended kMinimumMolarMass = Extended(4) / Extended(5);

// Every ")" gets an explicit multiplier ("1" when no digit follows), and
// everything behind the last "." becomes one group whose multiplier is the
// crystal-water coefficient: CuSO4.5H2O -> CuSO4(H2O)5.
std::string NormalizeFormula(std::string_view text);

// The token list of normalised text, empty when nothing makes a token.
// Unknown characters are skipped; nothing is an error here.
std::string TokenizeFormula(std::string_view normalized);

// Atom counts are 64 bits wide; a formula whose counts would not fit is an
// error, never a wrapped number.
using AtomCount = std::uint64_t;
// Slot 0 is the total, slots 1 to 143 count the atoms of the table rows.
using AtomCounts = std::array<AtomCount, ElementTable::kMaxRows + 1>;

enum class FormulaStatus {
  kMolarMass,      // molar_mass holds the result
  kNoTokens,       // nothing in the text makes a token
  kBadToken,       // token number bad_token cannot be evaluated
  kCountOverflow,  // an atom count or the total does not fit
  kBelowMinimum,   // the molar mass lies below kMinimumMolarMass
};

// Why token number bad_token could not be evaluated.
enum class BadTokenReason {
  kNone,                  // the status is not kBadToken
  kUnknownSymbol,         // no table row has the token's symbol
  kCountWithoutSymbol,    // the token is a count and nothing else ("5")
  kCountOf100OrMore,      // three or more digits in front of the symbol
  kMultiplierNotANumber,  // the token after a group's ")" is not a count
  kGroupNotClosed,        // the list ends inside a group: "(" without ")"
};

struct FormulaResult {
  std::string tokens;
  FormulaStatus status = FormulaStatus::kNoTokens;
  // With kBadToken, the 1-based number of the token that failed: an
  // unknown symbol, a count without a symbol, or a group's multiplier that
  // is no number (one beyond the last token when it is missing).
  std::int64_t bad_token = 0;
  BadTokenReason bad_token_reason = BadTokenReason::kNone;
  // The rest is complete only with kMolarMass.
  StoredReal molar_mass;
  AtomCounts counts{};
  // "Total: 21 atoms/groups", " ", then one line per row with atoms, in
  // table order: "10 H  ( Hydrogen)" keeps the symbol's and the name's
  // blanks.
  std::vector<std::string> checklist;

  bool HasMolarMass() const { return status == FormulaStatus::kMolarMass; }
};

// Normalises, tokenises and evaluates `formula` with the rows 1 to
// table.RowCount(). Raises FloatOverflowError when a running weight reaches
// 2^127. Every product and sum of weights is taken with a 64-bit
// significand and each sum rounded to the stored format, in token order: the
// two decimals shown depend on those roundings.
FormulaResult Evaluate(std::string_view formula, const ElementTable& table);

}  // namespace pondera
