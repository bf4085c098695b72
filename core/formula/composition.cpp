// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/composition.h"

#include <string_view>

namespace pondera {

namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<CompositionRow> Composition(const FormulaResult& result, const ElementTable& table) {
  std::vector<CompositionRow> rows;
  rows.resize(CompositionInto(result, table, rows));
  return rows;
}

std::size_t CompositionInto(const FormulaResult& result, const ElementTable& table,
                            std::vector<CompositionRow>& rows) {
  std::size_t used = 0;
  if (!result.HasMolarMass()) return used;
  const Extended molar_mass = Extended(result.molar_mass);
  auto add = [&](int row) {
    const AtomCount count = result.counts[static_cast<std::size_t>(row)];
    if (count == 0) return;
    const ElementRecord& record = table.Row(row);
    const StoredReal mass(Extended(record.weight) * Extended(count));
    const StoredReal percent(Extended(mass) * Extended(100) / molar_mass);
    if (used == rows.size()) rows.emplace_back();
    CompositionRow& out = rows[used++];
    out.symbol = Trimmed(record.symbol);
    out.name = Trimmed(record.name);
    out.count = count;
    out.row = row;
    out.grams_per_mole = mass;
    out.percent = percent;
  };
  // With a molar mass, the rows named are in table order.
  for (const std::uint8_t row : result.NamedRows()) add(row);
  return used;
}

}  // namespace pondera
