// SPDX-License-Identifier: GPL-3.0-or-later
// The atoms of the group abbreviations our periodic.txt ships (Me is CH3,
// Ph is C6H5, ...), for what needs atoms rather than a weight: exact masses,
// isotope patterns and the uncertainty of a molar mass. A row is known only
// while it is still ours, with our symbol, name and weight: a user who
// changed a group row, or a row of one's own (Ua to Uz), has no atoms known.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/table/elementtable.h"

namespace pondera {

struct GroupAtom {
  std::string_view element;  // the element's symbol, "C" or "Cl"
  std::uint32_t count;
};

// The atoms of `row` when it is one of the shipped group rows unchanged;
// empty otherwise (and for an element's row, whose atom is itself).
std::span<const GroupAtom> GroupAtoms(const ElementRecord& row);

// The element symbol of an element's row without its padding blank ("C "
// is "C"); empty for a group or user row.
std::string_view ElementSymbolOf(const ElementRecord& row);

}  // namespace pondera
