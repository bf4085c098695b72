// SPDX-License-Identifier: GPL-3.0-or-later
// The checklist lines of a result: "Total: 21 atoms/groups", the charge of
// an ion, " ", then one line per row with atoms. They are written into the
// strings earlier results held, so a caller that reuses one result
// allocates no line once its strings have grown. Used only inside core/.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/formula/formularesult.h"
#include "core/table/elementtable.h"

namespace pondera {

// Moves the checklist's lines to `spare`, keeping their storage.
void RetireChecklist(FormulaResult& result, std::vector<std::string>& spare);

// Writes the checklist of a result with a molar mass, whose counts, total
// and charge are set; `rows` are the rows with atoms, in table order. The
// lines are taken from `spare` while it has any.
void FillChecklist(const ElementTable& table, std::span<const std::uint8_t> rows,
                   FormulaResult& result, std::vector<std::string>& spare);

}  // namespace pondera
