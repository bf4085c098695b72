// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/uncertainty.h"

#include <array>
#include <cstddef>

#include "core/numbers/significantwriter.h"
#include "core/numbers/squareroot.h"
#include "core/table/groupatoms.h"

namespace pondera {

namespace {

// Generated at build time from data/atomic-weights.txt.
constexpr StandardWeight kStandardWeights[] = {
#include "core/formula/atomicweightrows.inc"
};
constexpr std::size_t kStandardWeightCount = std::size(kStandardWeights);

Extended Read(std::string_view text) { return ParseNumber(text).value; }

// The atoms of each standard-weight element in a formula, by its place in
// kStandardWeights. Counts of up to 2^64 are exact in Extended, and a
// formula's atoms fit 64 bits.
struct ElementAtoms {
  // Indexed like kStandardWeights and zero at the start, so an element the formula lacks stays
  // zero and adds nothing to the variance.
  std::array<Extended, kStandardWeightCount> atoms{};
  std::string unknown_reason;

  bool Add(std::string_view symbol, Extended count) {
    const StandardWeight* standard = FindStandardWeight(symbol);
    if (standard == nullptr) {
      unknown_reason = std::string(symbol) + " has no standard atomic weight";
      return false;
    }
    // FindStandardWeight returns a pointer into kStandardWeights itself, so the difference is the
    // element's index there.
    atoms[static_cast<std::size_t>(standard - kStandardWeights)] += count;
    return true;
  }

  // On false, unknown_reason says why, and the atoms may hold part of a group already, so the
  // caller must drop the whole tally.
  bool AddRow(const ElementRecord& row, AtomCount count) {
    if (!row.is_group) {
      const std::string_view symbol = ElementSymbolOf(row);
      const StandardWeight* standard = FindStandardWeight(symbol);
      // A symbol with no standard weight passes this test, and Add below gives the reason for it.
      if (standard != nullptr && !WeightFits(*standard, row.weight)) {
        unknown_reason = "the weight of " + std::string(symbol) +
                         " in the table lies outside its standard atomic weight";
        return false;
      }
      return Add(symbol, Extended(count));
    }
    const std::span<const GroupAtom> group = GroupAtoms(row);
    if (group.empty()) {
      std::string_view symbol = row.symbol;
      if (symbol.size() == 2 && symbol[1] == ' ') symbol.remove_suffix(1);
      unknown_reason = std::string(symbol) + " has no atoms known";
      return false;
    }
    // A group is spread over its elements, so its carbon, say, lands in the same sum as carbon
    // named on its own.
    for (const GroupAtom& atom : group) {
      if (!Add(atom.element, Extended(count) * Extended(atom.count))) return false;
    }
    return true;
  }
};

}  // namespace

std::span<const StandardWeight> StandardWeights() { return kStandardWeights; }

const StandardWeight* FindStandardWeight(std::string_view symbol) {
  for (const StandardWeight& weight : kStandardWeights) {
    if (weight.symbol == symbol) return &weight;
  }
  return nullptr;
}

Extended StandardUncertainty(const StandardWeight& weight) {
  // For a kValue entry the second number is an expanded uncertainty, taken as two standard ones:
  // 0.002 gives 0.001.
  if (weight.kind == WeightKind::kValue) return Read(weight.second) / Extended(2);
  // An interval is taken as a uniform distribution, whose standard deviation is its half width
  // over the square root of 3: bounds 1.0 and 1.6 give 0.3 / 1.732, about 0.173.
  const Extended half_width = (Read(weight.second) - Read(weight.first)) / Extended(2);
  return half_width / SquareRoot(Extended(3));
}

bool WeightFits(const StandardWeight& standard, StoredReal weight) {
  Extended low = Read(standard.first);
  Extended high = Read(standard.second);
  if (standard.kind == WeightKind::kValue) {
    // Here low still holds the value and high its uncertainty, so the value is kept before low is
    // overwritten: 10 and 0.5 become 9.5 and 10.5.
    const Extended value = low;
    low = value - high;
    high = value + high;
  }
  // The bounds rounded as the weight was, so that a weight written as a
  // bound lies on it.
  return StoredReal(low).Value() <= weight.Value() && weight.Value() <= StoredReal(high).Value();
}

MolarMassUncertainty Uncertainty(const FormulaResult& result, const ElementTable& table) {
  MolarMassUncertainty uncertainty;
  if (!result.HasMolarMass()) {
    uncertainty.unknown_reason = "the formula has no molar mass";
    return uncertainty;
  }
  ElementAtoms elements;
  // Rows count from 1, and result.counts is indexed by the same number.
  for (int row = 1; row <= table.RowCount(); ++row) {
    const AtomCount count = result.counts[static_cast<std::size_t>(row)];
    if (count == 0) continue;
    if (!elements.AddRow(table.Row(row), count)) {
      uncertainty.unknown_reason = std::move(elements.unknown_reason);
      return uncertainty;
    }
  }
  Extended variance = 0;
  for (std::size_t i = 0; i < kStandardWeightCount; ++i) {
    if (elements.atoms[i].IsZero()) continue;
    // One element's atoms share one weight, so its error grows with their number, while different
    // elements count as independent and add as squares. Two atoms at 0.3 and one at 0.8 give 0.36
    // + 0.64 = 1, whose root is 1. The atoms must therefore be summed per element before squaring.
    const Extended part = elements.atoms[i] * StandardUncertainty(kStandardWeights[i]);
    variance += part * part;
  }
  uncertainty.known = true;
  uncertainty.standard = StoredReal(SquareRoot(variance));
  return uncertainty;
}

std::string UncertaintyText(const MolarMassUncertainty& uncertainty) {
  if (!uncertainty.known) return "unknown";
  // Two significant digits: more would claim to know the uncertainty itself
  // better than the weights allow.
  return FormatSignificant(uncertainty.standard, 2);
}

std::string UncertaintyLine(const MolarMassUncertainty& uncertainty) {
  // Uncertainty fills unknown_reason on each path that returns before known is set.
  if (!uncertainty.known) return "Uncertainty: unknown (" + uncertainty.unknown_reason + ")";
  // The two escaped bytes are the plus-minus sign in UTF-8.
  return "Uncertainty: \xC2\xB1" + UncertaintyText(uncertainty) + " g/mol";
}

}  // namespace pondera
