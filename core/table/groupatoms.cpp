// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/groupatoms.h"

#include <array>

#include "core/numbers/numbers.h"

namespace pondera {
namespace {

struct ShippedGroup {
  std::string_view symbol;  // as stored, two characters
  std::string_view name;    // as stored, with its leading blank
  std::string_view weight;  // as written in periodic.txt
  std::array<GroupAtom, 3> atoms;
  std::size_t atom_count;
};

// The same rows scripts/make-periodic-table.py writes; the weight is the
// row's check that it has not been edited since.
constexpr std::array<ShippedGroup, 12> kShippedGroups = {{
    {"Me", " Methyl", "15.03452", {{{"C", 1}, {"H", 3}}}, 2},
    {"M ", " Methylene", "14.02658", {{{"C", 1}, {"H", 2}}}, 2},
    {"Mi", " Methine", "13.01864", {{{"C", 1}, {"H", 1}}}, 2},
    {"Et", " Ethyl", "29.0611", {{{"C", 2}, {"H", 5}}}, 2},
    {"Pp", " Propyl", "43.08768", {{{"C", 3}, {"H", 7}}}, 2},
    {"Bu", " Butyl", "57.11426", {{{"C", 4}, {"H", 9}}}, 2},
    {"Ph", " Phenyl", "77.1039", {{{"C", 6}, {"H", 5}}}, 2},
    {"A ", " Acetate", "59.04402", {{{"C", 2}, {"H", 3}, {"O", 2}}}, 3},
    {"Ad", " Carboxylic acid", "45.01744", {{{"C", 1}, {"O", 2}, {"H", 1}}}, 3},
    {"Vi", " Vinyl", "27.04522", {{{"C", 2}, {"H", 3}}}, 2},
    {"Ay", " Allyl", "41.0718", {{{"C", 3}, {"H", 5}}}, 2},
    {"Bz", " Benzyl", "91.13048", {{{"C", 7}, {"H", 7}}}, 2},
}};

}  // namespace

std::span<const GroupAtom> GroupAtoms(const ElementRecord& row) {
  if (!row.is_group) return {};
  for (const ShippedGroup& group : kShippedGroups) {
    if (row.symbol != group.symbol || row.name != group.name) continue;
    if (row.weight != StoredReal(ParseNumber(group.weight).value)) return {};
    return std::span<const GroupAtom>(group.atoms.data(), group.atom_count);
  }
  return {};
}

std::string_view ElementSymbolOf(const ElementRecord& row) {
  if (row.is_group || row.symbol.empty()) return {};
  std::string_view symbol = row.symbol;
  if (symbol.size() == 2 && symbol[1] == ' ') symbol.remove_suffix(1);
  return symbol;
}

}  // namespace pondera
