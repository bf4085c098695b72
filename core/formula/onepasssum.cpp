// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/onepasssum.h"

#include "core/formula/massconsumer.h"

namespace pondera {

// Every step of the reading and the sum that this file sees is inlined
// here, so that the sum and the reading place stay in registers from
// symbol to symbol. Under link-time optimisation it would see every step,
// each reason's text included, so this file is compiled without it
// (python/CMakeLists.txt).
[[gnu::flatten]] std::optional<StoredReal> OnePassMolarMass(std::string_view formula,
                                                            const ElementTable& table,
                                                            std::vector<OpenBracket>& open) {
  return one_pass::SumInOnePass(formula, table, open, one_pass::NoAtomTally{});
}

}  // namespace pondera
