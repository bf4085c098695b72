// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/composition.h"

#include <span>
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
  auto add = [&](int row, std::string_view symbol, StoredReal weight, AtomCount count) {
    if (count == 0) return;
    const ElementRecord& record = table.Row(row);
    const StoredReal mass(Extended(weight) * Extended(count));
    const StoredReal percent(Extended(mass) * Extended(100) / molar_mass);
    if (used == rows.size()) rows.emplace_back();
    CompositionRow& out = rows[used++];
    out.symbol = symbol;
    out.name = Trimmed(record.name);
    out.count = count;
    out.row = row;
    out.grams_per_mole = mass;
    out.percent = percent;
  };
  // With a molar mass, the rows named and the labelled atoms are in table
  // order; a row's labelled atoms follow it, as in the checklist.
  std::span<const IsotopeAtoms> isotopes = result.isotopes;
  auto add_isotopes_up_to = [&](int last_row) {
    for (; !isotopes.empty() && isotopes.front().row <= last_row; isotopes = isotopes.subspan(1)) {
      const IsotopeAtoms& isotope = isotopes.front();
      add(isotope.row, isotope.Label(), isotope.weight, isotope.count);
    }
  };
  for (const std::uint8_t row : result.NamedRows()) {
    add_isotopes_up_to(row - 1);
    const ElementRecord& record = table.Row(row);
    add(row, Trimmed(record.symbol), record.weight, result.counts[row]);
    add_isotopes_up_to(row);
  }
  add_isotopes_up_to(ElementTable::kMaxRows);
  return used;
}

}  // namespace pondera
