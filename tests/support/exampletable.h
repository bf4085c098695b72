// SPDX-License-Identifier: GPL-3.0-or-later
// A small element table for the core tests: rows 1 to 6 are H 1 (Hydrogen),
// C 12 (Carbon), O 16 (Oxygen), S 32 (Sulfur), Ca 40 (Calcium) and Cu 63.5
// (Copper), followed by any rows a test adds in the file's own format.
#pragma once

#include <string>

#include "core/table/elementtable.h"

namespace pondera {

// Row numbers of the example table.
enum ExampleRow { kHydrogen = 1, kCarbon, kOxygen, kSulfur, kCalcium, kCopper, kFirstExtraRow };

inline ElementTable ExampleTable(const std::string& extra_rows = "") {
  ElementTable table;
  table.LoadBytes(
      "H  1 Hydrogen\r\n"
      "C  12 Carbon\r\n"
      "O  16 Oxygen\r\n"
      "S  32 Sulfur\r\n"
      "Ca 40 Calcium\r\n"
      "Cu 63.5 Copper\r\n" +
      extra_rows);
  return table;
}

}  // namespace pondera
