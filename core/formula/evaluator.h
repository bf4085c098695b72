// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation of a formula's tokens into its molar mass, its atoms per
// table row and per labelled isotope, and its charge: the rules of
// core/formula/masssum.h, walked once over the token list. Used only inside
// core/ (the engine of core/formula/formula.h calls it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/formula/formularesult.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera {

// What the evaluation keeps for the groups open around the token it is at,
// reused from formula to formula: one word per saved weight or product,
// and one bit per depth for whether the group that opened there saved one.
struct GroupRoom {
  std::vector<std::uint64_t> saved_weights;
  std::vector<std::uint64_t> saved_factors;
  std::vector<std::uint64_t> weight_saved_at;
  std::vector<std::uint64_t> factor_saved_at;
};

// Evaluates result.tokens, read from `text` without an error and not
// empty; `depth` is the most groups open at once, parts included. Sets the
// status, the molar mass, the counts of rows 1 to 143, the labelled atoms
// and the charge, or the reason the evaluation ended. With a molar mass it
// returns the rows that got atoms in table order (the labelled atoms are
// in table order too), and nothing otherwise. Raises FloatOverflowError
// when a running weight reaches 2^127. A rewrite a reason offers is read
// back in `rewrites`.
std::span<const std::uint8_t> EvaluateTokens(std::string_view text, const ElementTable& table,
                                             const IsotopeTable& isotopes, std::size_t depth,
                                             FormulaResult& result, GroupRoom& room,
                                             RewriteRoom& rewrites);

}  // namespace pondera
