// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/formula.h"
#include "core/formula/checklist.h"
#include "core/formula/evaluator.h"
#include "core/formula/tokencollector.h"
#include "core/formula/masssum.h"
#include "core/formula/onepasssum.h"
#include "core/numbers/decimaldigits.h"
#include "core/numbers/storedsum.h"
#include "core/table/groupatoms.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

namespace pondera {

namespace {

// Turns a formula's text into a result in stages: the old result is emptied, a one-pass sum is
// tried when no details are wanted, and otherwise the text is read into tokens, the tokens are
// evaluated and the atoms totalled. A stage that fails leaves its status and reason in the result
// and ends the work, so the later stages can rely on what the earlier ones filled in.
// FormulaEngine keeps one workspace from formula to formula, while the free Evaluate functions
// build an engine for a single call.
constexpr AtomCount kMaxCount = std::numeric_limits<AtomCount>::max();

// `sum` += `n`; false, and `sum` unchanged, when the result would not fit.
bool AddCount(AtomCount& sum, AtomCount n) {
  // Tested before adding, as the sum itself could wrap round to a small number: with `sum` at
  // kMaxCount - 2, an `n` of 2 still fits and 3 is refused.
  if (n > kMaxCount - sum) return false;
  sum += n;
  return true;
}

// The result of the empty formula, keeping the storage of the last one.
void Reset(FormulaResult& result, EvaluationWorkspace& room) {
  result.tokens.clear();
  result.status = FormulaStatus::kEmpty;
  result.bad_token = 0;
  result.reason.clear();
  result.reason_place = 0;
  result.reason_offset = 0;
  result.reason_bytes = 0;
  result.molar_mass = StoredReal();
  result.counts[0] = 0;
  // Zeroes just the rows the last formula named, so a row given a count without being named would
  // carry over into the next result. The loop has to run before named_row_count is set to 0.
  for (const std::uint8_t row : result.NamedRows()) result.counts[row] = 0;
  result.named_row_count = 0;
  result.isotopes.clear();
  result.charge = 0;
  if (!result.checklist.empty()) RetireChecklist(result, room.spare_lines);
}

// Adds up the rows' counts and the labelled atoms into slot 0; false when
// the total does not fit.
bool CountTotal(std::span<const std::uint8_t> rows, FormulaResult& result) {
  // Only the rows that got atoms can hold a count.
  AtomCount total = 0;
  for (const int row : rows) {
    if (!AddCount(total, result.counts[static_cast<std::size_t>(row)])) return false;
  }
  // Labelled atoms are kept apart from the row counts, so the total needs both.
  for (const IsotopeAtoms& isotope : result.isotopes) {
    if (!AddCount(total, isotope.count)) return false;
  }
  // Stored only once the whole sum fits; after an overflow slot 0 still holds the 0 from Reset.
  result.counts[0] = total;
  return true;
}

// Returns whether the workspace was used: the one-pass sum leaves it as
// it was.
bool EvaluateKeepingWorkspace(std::string_view formula, const ElementTable& table,
                              const IsotopeTable& isotopes, const EvaluationParts& parts,
                              FormulaResult& result, EvaluationWorkspace& room) {
  Reset(result, room);
  if (formula.empty()) return false;
  // A mass found here comes with no tokens, counts, charge or checklist: they stay as Reset left
  // them. When the one-pass sum gives no mass, the full reading below decides the status and the
  // reason.
  if (!parts.details) {
    if (const std::optional<StoredReal> mass =
            OnePassMolarMass(formula, table, room.open_brackets)) {
      result.status = FormulaStatus::kMolarMass;
      result.molar_mass = *mass;
      return false;
    }
  }
  // The one-pass sum was handed this same list, so it is emptied before the scanner uses it.
  room.open_brackets.clear();
  formula_text::ScannerState reading{result.reason, room.open_brackets};
  reading.rewrites = &room.rewrites;
  formula_text::ReadTokens(formula, result.tokens, reading);
  // The scanner writes straight into result.reason, and a reason that is not empty is the sign of
  // failure. This depends on Reset having cleared it.
  if (!result.reason.empty()) {
    result.status = FormulaStatus::kUnreadable;
    result.reason_place = reading.error_place;
    result.reason_offset = reading.error_offset;
    result.reason_bytes = reading.error_bytes;
    if (reading.unclosed_at_end)
      result.bad_token = TokenNumber(result.tokens, result.tokens.size());
    return true;
  }
  // EvaluateTokens must not be given an empty list, so this check comes first.
  if (result.tokens.empty()) {
    result.status = FormulaStatus::kNoTokens;
    result.reason = "No element symbol in the formula";
    return true;
  }
  const std::span<const std::uint8_t> rows = EvaluateTokens(
      formula, table, isotopes, reading.depth + 1, result, room.groups, room.rewrites);
  if (result.status == FormulaStatus::kMolarMass) {
    if (!CountTotal(rows, result)) {
      result.status = FormulaStatus::kCountOverflow;
    } else if (Extended(result.molar_mass) < kMinimumMolarMass) {
      // The mass and counts stay in the result, so the status has to be read before them. The text
      // below repeats the value of kMinimumMolarMass and must change with it.
      result.status = FormulaStatus::kBelowMinimum;
      result.reason = "A molar mass below 0.8";
      return true;
    } else if (parts.checklist) {
      // Runs last, when the total in slot 0 is known and the mass is accepted.
      FillChecklist(table, rows, result, room.spare_lines);
    }
  }
  // Sets the reason for an overflow of the total in CountTotal, which gives only the status.
  if (result.status == FormulaStatus::kCountOverflow) result.reason = "Too many atoms to count";
  return true;
}

// Gives back the working lists a deeply nested formula grew, so that what
// a caller keeps between formulas stays small: holding them would double
// the memory of a long line beside the caller's own buffers, and a formula
// that needs them again spends far more on its brackets than on one
// allocation.
void TrimWorkspace(EvaluationWorkspace& room) {
  // The limit holds for each list by itself: 1,048,576 bytes, or 131,072 saved weights of 8 bytes.
  constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
  auto trim = [](auto& list) {
    // Swapping with an empty temporary frees the storage at once; clear() would keep the capacity.
    if (list.capacity() * sizeof(list[0]) > kKeptBytes) std::decay_t<decltype(list)>().swap(list);
  };
  trim(room.open_brackets);
  trim(room.groups.saved_weights);
  trim(room.groups.saved_factors);
  trim(room.groups.weight_saved_at);
  trim(room.groups.factor_saved_at);
}

}  // namespace

const IsotopeTable& NoIsotopes() {
  // Built on the first call and kept until the program ends, so the reference stays valid for
  // callers.
  static const IsotopeTable none;
  return none;
}

FormulaResult Evaluate(std::string_view formula, const ElementTable& table) {
  return Evaluate(formula, table, NoIsotopes());
}

FormulaResult Evaluate(std::string_view formula, const ElementTable& table,
                       const IsotopeTable& isotopes) {
  FormulaResult result;
  FormulaEngine().EvaluateInto(formula, table, isotopes, EvaluationParts{}, result);
  return result;
}

bool operator==(const FormulaResult& a, const FormulaResult& b) {
  const auto same_tokens = [](const FormulaToken& x, const FormulaToken& y) {
    return x.kind() == y.kind() && x.offset() == y.offset() && x.length() == y.length() &&
           x.digits() == y.digits() && x.value() == y.value() && x.negative() == y.negative();
  };
  // Not std::ranges::equal, which the libc++ of Debian 12 (LLVM 14) lacks.
  const auto same_rows = [](std::span<const std::uint8_t> x, std::span<const std::uint8_t> y) {
    // With both ends given, lists of different lengths compare unequal instead of being read past
    // the end. The order of the rows counts too.
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  };
  return std::equal(a.tokens.begin(), a.tokens.end(), b.tokens.begin(), b.tokens.end(),
                    same_tokens) &&
         a.status == b.status && a.bad_token == b.bad_token && a.reason == b.reason &&
         a.reason_place == b.reason_place && a.reason_offset == b.reason_offset &&
         a.reason_bytes == b.reason_bytes && a.molar_mass == b.molar_mass && a.counts == b.counts &&
         a.charge == b.charge && same_rows(a.NamedRows(), b.NamedRows()) &&
         a.isotopes == b.isotopes && a.checklist == b.checklist;
}

std::string MolarMassText(const FormulaResult& result) {
  if (result.status == FormulaStatus::kEmpty) return {};
  if (!result.HasMolarMass()) return kErrorText;
  char text[kShownMassRoom];
  // The text ends where PutShownMass's return value says, so the buffer needs no closing zero.
  return std::string(text, PutShownMass(Extended(result.molar_mass), text));
}

void FormulaEngine::EvaluateInto(std::string_view formula, const ElementTable& table,
                                 const EvaluationParts& parts, FormulaResult& result) {
  EvaluateInto(formula, table, NoIsotopes(), parts, result);
}

void FormulaEngine::EvaluateInto(std::string_view formula, const ElementTable& table,
                                 const IsotopeTable& isotopes, const EvaluationParts& parts,
                                 FormulaResult& result) {
  if (EvaluateKeepingWorkspace(formula, table, isotopes, parts, result, workspace_))
    TrimWorkspace(workspace_);
}

std::optional<StoredReal> FormulaEngine::SummedMolarMass(std::string_view formula,
                                                         const ElementTable& table) {
  // An empty formula gives no value here, where EvaluateInto reports it as kEmpty.
  if (formula.empty()) return std::nullopt;
  return OnePassMolarMass(formula, table, workspace_.open_brackets);
}

bool FormulaEngine::SumAtoms(std::string_view formula, const ElementTable& table,
                             SummedAtoms& atoms) {
  // For an empty formula `atoms` is left untouched.
  return !formula.empty() && OnePassAtoms(formula, table, workspace_.open_brackets, atoms);
}

}  // namespace pondera
