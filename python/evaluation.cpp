// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/evaluation.h"

#include <algorithm>
#include <bit>

#include "cli/linereader.h"
#include "core/errors.h"
#include "core/formula/formulareader.h"
#include "core/numbers/numbers.h"

namespace pondera::python {

// Taken from the line reader's own constant, so the two limits cannot drift apart; StrBytes
// refuses a longer text before it reaches the engine.
std::size_t MaxFormulaBytes() { return LineReader::kMaxLineBytes; }

Evaluation EvaluateFormula(std::string_view formula, const Tables& tables,
                           const EvaluationParts& parts, FormulaEngine& engine,
                           FormulaResult& scratch) {
  Evaluation out;
  try {
    engine.EvaluateInto(formula, tables.elements, tables.isotopes, parts, scratch);
  } catch (const FloatOverflowError& error) {
    // pondera-calc's answer: the formula gives ERROR!, and the reason is
    // the window's message.
    out.overflow = true;
    // Returns without reading `scratch`, which the throw may have left half written. The status
    // stays kEmpty, yet Failed() holds because the text is not empty.
    out.reason = error.what();
    out.text = kErrorText;
    return out;
  }
  out.status = scratch.status;
  out.text = MolarMassText(scratch);
  if (scratch.HasMolarMass()) {
    out.molar_mass = scratch.molar_mass;
    out.charge = scratch.charge;
    out.total = scratch.counts[0];
  } else {
    // An empty formula takes this branch too; its empty text is what keeps Failed() false.
    out.bad_token = scratch.bad_token;
    out.reason = scratch.reason;
    out.place = scratch.reason_place;
  }
  return out;
}

std::string ValueText(const Evaluation& evaluation) {
  return evaluation.HasMolarMass() ? FormatShortest(evaluation.molar_mass) : std::string();
}

std::string ExactDecimalText(StoredReal value) {
  const Extended exact = value;
  // Zero has no lowest set bit to count from, so it is answered before the count.
  if (exact.IsZero()) return "0";
  // value = significand * 2^(exponent - 63): as many decimals as the
  // significand has bits below the point, trailing zero bits left out.
  const int fraction_bits = 63 - exact.Exponent() - std::countr_zero(exact.Significand());
  // 0.75 has exponent -1 and 62 trailing zero bits: 63 + 1 - 62 = 2 decimals. For 8 the count is
  // 63 - 3 - 63 = -3, which the max turns into none.
  return FormatFixed(exact, std::max(fraction_bits, 0));
}

namespace {

// Splits at each single blank: "4O ( 2H" gives three tokens, an empty list gives none, and a blank
// at the end adds no empty token.
std::vector<std::string> SplitTokens(const std::string& list) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(' ', start);
    if (end == std::string::npos) end = list.size();
    tokens.emplace_back(list, start, end - start);
    start = end + 1;
  }
  return tokens;
}

}  // namespace

Details WorkOutDetails(std::string_view formula, const Tables& tables) {
  const ElementTable& table = tables.elements;
  Details details;
  FormulaResult result;
  try {
    result = Evaluate(formula, table, tables.isotopes);
  } catch (const FloatOverflowError&) {
    // The tokens read, as pondera-calc --tokens lists them after an overflow.
    details.tokens = SplitTokens(TokenList(formula, ReadFormula(formula).tokens));
    return details;
  }
  details.tokens = SplitTokens(TokenList(formula, result));
  // Without a molar mass the tokens are all that is filled in; the checklist stays empty as well.
  if (!result.HasMolarMass()) return details;
  AtomsOfInto(result, table, details.atoms);
  details.masses = ExactMassesOf(details.atoms, tables.isotopes);
  if (details.masses.HasMasses()) {
    details.monoisotopic_text = ExactMassText(details.masses.monoisotopic);
    details.most_abundant_text = ExactMassText(details.masses.most_abundant);
  }
  // Caught on its own, so an uncertainty too large to store costs neither the masses above nor the
  // checklist and composition below.
  try {
    details.uncertainty = Uncertainty(result, table);
  } catch (const FloatOverflowError&) {
    details.uncertainty_overflow = true;
  }
  details.checklist = std::move(result.checklist);
  try {
    for (const CompositionRow& row : Composition(result, table)) {
      details.composition.push_back({row, std::string(row.symbol), FormatFixed(row.grams_per_mole, 2),
                                     FormatFixed(row.percent, 2)});
      // The view may point into `result`, which ends with this function; the string beside it is
      // the copy to use.
      details.composition.back().row.symbol = {};
    }
  } catch (const FloatOverflowError&) {
    // Rows already added go too, so a composition is whole or empty.
    details.composition.clear();
    details.composition_overflow = true;
  }
  return details;
}

}  // namespace pondera::python
