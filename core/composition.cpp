// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/composition.h"

#include <string_view>

namespace pondera {

namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // With blanks only, first is npos, and substr would throw std::out_of_range.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

std::vector<CompositionRow> Composition(const FormulaResult& result, const ElementTable& table) {
  std::vector<CompositionRow> rows;
  if (!result.HasMolarMass()) return rows;
  const Extended molar_mass = Extended(result.molar_mass);
  // Starts at 1 because counts[0] holds the total over the rows, which Evaluate writes there.
  for (int row = 1; row <= table.RowCount(); ++row) {
    const AtomCount count = result.counts[static_cast<std::size_t>(row)];
    if (count == 0) continue;
    const ElementRecord& record = table.Row(row);
    const StoredReal mass(Extended(record.weight) * Extended(count));
    // Taken from the stored mass, not its two-decimal text: weight 1.008, count 2 and molar mass
    // 18.015 give 2.016 * 100 / 18.015, shown as 11.19.
    const StoredReal percent(Extended(mass) * Extended(100) / molar_mass);
    rows.push_back({Trimmed(record.symbol), Trimmed(record.name), count,
                    FormatFixed(Extended(mass), 2), FormatFixed(Extended(percent), 2)});
  }
  return rows;
}

}  // namespace pondera
