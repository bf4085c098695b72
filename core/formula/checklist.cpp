// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/checklist.h"
#include "core/formula/formulatext.h"

#include <algorithm>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace pondera {

namespace {

// Hands out the lines of a checklist, reusing the strings of the lines
// that earlier results held.
class LineSupply {
 public:
  LineSupply(FormulaResult& result, std::vector<std::string>& spare)
      : lines_(result.checklist), spare_(spare) {}

  // A new empty line at the end of the checklist, with room for `bytes`.
  std::string& Next(std::size_t bytes) {
    if (spare_.empty()) {
      lines_.emplace_back();
      lines_.back().reserve(bytes);
      return lines_.back();
    }
    lines_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    std::string& line = lines_.back();
    line.clear();
    // A string passed on from line to line gets room for any line of an
    // ordinary table at once, so that it need not grow again.
    line.reserve(std::max<std::size_t>(bytes, 64));
    return line;
  }

 private:
  std::vector<std::string>& lines_;
  std::vector<std::string>& spare_;
};

}  // namespace

void RetireChecklist(FormulaResult& result, std::vector<std::string>& spare) {
  for (std::string& line : result.checklist) spare.push_back(std::move(line));
  result.checklist.clear();
}

void FillChecklist(const ElementTable& table, std::span<const std::uint8_t> rows,
                   FormulaResult& result, std::vector<std::string>& spare) {
  constexpr std::size_t kCountDigits = std::numeric_limits<AtomCount>::digits10 + 1;
  result.checklist.reserve(rows.size() + result.isotopes.size() + 3);
  LineSupply lines(result, spare);
  std::string& total = lines.Next(0);
  total += "Total: ";
  formula_text::AppendDecimal(total, result.counts[0]);
  total += " atoms/groups";
  if (result.charge != 0) {
    // As chemists write it: the size, then the sign.
    std::string& line = lines.Next(0);
    line += "Charge: ";
    const std::int64_t charge = result.charge;
    formula_text::AppendDecimal(
        line, charge < 0 ? 0 - static_cast<AtomCount>(charge) : static_cast<AtomCount>(charge));
    line += charge < 0 ? '-' : '+';
  }
  lines.Next(0) += ' ';
  // The count's digits, " ", the symbol or label, " (", the name and ")".
  auto add = [&](AtomCount count, std::string_view symbol, const ElementRecord& record) {
    std::string& line = lines.Next(kCountDigits + 4 + symbol.size() + record.name.size());
    formula_text::AppendDecimal(line, count);
    line += ' ';
    line += symbol;
    line += " (";
    line += record.name;
    line += ')';
  };
  // The labelled atoms are in table order too: each row's follow it.
  std::span<const IsotopeAtoms> isotopes = result.isotopes;
  auto add_isotopes_up_to = [&](int last_row) {
    for (; !isotopes.empty() && isotopes.front().row <= last_row; isotopes = isotopes.subspan(1)) {
      const IsotopeAtoms& isotope = isotopes.front();
      if (isotope.count != 0) add(isotope.count, isotope.Label(), table.Row(isotope.row));
    }
  };
  for (const int row : rows) {
    add_isotopes_up_to(row - 1);
    const AtomCount count = result.counts[static_cast<std::size_t>(row)];
    if (count != 0) {
      const ElementRecord& record = table.Row(row);
      add(count, record.symbol, record);
    }
    add_isotopes_up_to(row);
  }
  add_isotopes_up_to(ElementTable::kMaxRows);
}

}  // namespace pondera
