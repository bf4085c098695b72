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

namespace {

// Writes the rows one after another over the caller's list.
class RowWriter {
 public:
  RowWriter(const FormulaResult& result, const ElementTable& table,
            std::vector<CompositionRow>& rows)
      : table_(table), rows_(rows), molar_mass_(Extended(result.molar_mass)) {}

  void Add(int row, std::string_view symbol, StoredReal weight, AtomCount count) {
    if (count == 0) return;
    const ElementRecord& record = table_.Row(row);
    const StoredReal mass(Extended(weight) * Extended(count));
    const StoredReal percent(Extended(mass) * Extended(100) / molar_mass_);
    if (used_ == rows_.size()) rows_.emplace_back();
    CompositionRow& out = rows_[used_++];
    out.symbol = symbol;
    out.name = Trimmed(record.name);
    out.count = count;
    out.row = row;
    out.grams_per_mole = mass;
    out.percent = percent;
  }
  void AddNamed(const FormulaResult& result, int row) {
    const ElementRecord& record = table_.Row(row);
    Add(row, Trimmed(record.symbol), record.weight, result.counts[static_cast<std::size_t>(row)]);
  }
  std::size_t used() const { return used_; }

 private:
  const ElementTable& table_;
  std::vector<CompositionRow>& rows_;
  const Extended molar_mass_;
  std::size_t used_ = 0;
};

// The rows of a result with labelled atoms: a row's labelled atoms follow
// it, as in the checklist. Kept apart so that the common case, a formula
// without them, runs through one short loop.
[[gnu::noinline]] std::size_t WithIsotopes(const FormulaResult& result, RowWriter& writer) {
  std::span<const IsotopeAtoms> isotopes = result.isotopes;
  auto add_isotopes_up_to = [&](int last_row) {
    for (; !isotopes.empty() && isotopes.front().row <= last_row; isotopes = isotopes.subspan(1)) {
      const IsotopeAtoms& isotope = isotopes.front();
      writer.Add(isotope.row, isotope.Label(), isotope.weight, isotope.count);
    }
  };
  for (const std::uint8_t row : result.NamedRows()) {
    add_isotopes_up_to(row - 1);
    writer.AddNamed(result, row);
    add_isotopes_up_to(row);
  }
  add_isotopes_up_to(ElementTable::kMaxRows);
  return writer.used();
}

}  // namespace

std::size_t CompositionInto(const FormulaResult& result, const ElementTable& table,
                            std::vector<CompositionRow>& rows) {
  if (!result.HasMolarMass()) return 0;
  // With a molar mass, the rows named and the labelled atoms are in table
  // order.
  RowWriter writer(result, table, rows);
  if (!result.isotopes.empty()) return WithIsotopes(result, writer);
  for (const std::uint8_t row : result.NamedRows()) writer.AddNamed(result, row);
  return writer.used();
}

}  // namespace pondera
