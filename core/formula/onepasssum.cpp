// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/onepasssum.h"

#include "core/formula/massconsumer.h"

namespace pondera {

std::optional<StoredReal> OnePassMolarMass(std::string_view formula, const ElementTable& table,
                                           std::vector<OpenBracket>& open) {
  return one_pass::SumInOnePass(formula, table, open, one_pass::NoAtomTally{});
}

}  // namespace pondera
