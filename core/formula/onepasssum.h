// SPDX-License-Identifier: GPL-3.0-or-later
// A formula's molar mass added up in the same pass that reads it, for the
// callers that need nothing else: pondera-calc's plain and --value runs.
// It reads with the one reader and sums by the rules of
// core/formula/masssum.h, so what it gives is exactly what the full
// evaluation gives; at anything else than a plain success (an error, a
// symbol listed twice in the table, an isotope label or D and T, counts
// of many digits, a molar mass below the minimum, deep nesting) it gives
// nothing, and the caller evaluates the formula in full. Used only inside
// core/.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/formula/formulatoken.h"
#include "core/numbers/storedreal.h"
#include "core/table/elementtable.h"

namespace pondera {

// The molar mass of `formula`, which is not empty, when the full
// evaluation would give one; `open` is the reader's storage, reused.
std::optional<StoredReal> OnePassMolarMass(std::string_view formula, const ElementTable& table,
                                           std::vector<OpenBracket>& open);

}  // namespace pondera
