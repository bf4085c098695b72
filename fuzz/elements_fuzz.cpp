// SPDX-License-Identifier: GPL-3.0-or-later
// The element table loaded from arbitrary bytes, as a file and from memory,
// checked against the file rules read byte by byte: the same rows, the same
// row count and the same error, whatever the bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/table/elementtable.h"
#include "core/numbers/numbers.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

enum class Failure { kNone, kInvalidNumber, kOverflow };

struct ModelTable {
  std::array<ElementRecord, ElementTable::kMaxRows + 1> rows;
  int count = 0;
  Failure failed = Failure::kNone;
};

ModelTable ReadModel(const std::uint8_t* data, std::size_t size) {
  // The data ends at the first Ctrl-Z; CR, CR LF and a lone LF end a line.
  std::size_t n = 0;
  while (n < size && data[n] != 26) ++n;
  std::size_t p = 0;
  auto line_end = [&](std::size_t at) { return data[at] == 13 || data[at] == 10; };

  ModelTable table;
  for (int row = 1; row <= ElementTable::kMaxRows; ++row) {
    table.count = row;
    ElementRecord& e = table.rows[row];
    while (e.symbol.size() < 2 && p < n && !line_end(p)) e.symbol += static_cast<char>(data[p++]);
    while (p < n && data[p] <= 32) ++p;
    bool bad = false;
    if (p < n) {
      std::string run;
      while (p < n && data[p] > 32 && run.size() < 64) run += static_cast<char>(data[p++]);
      const ParsedNumber number = ParseNumber(run);
      if (!number.accepted) {
        bad = true;
      } else {
        try {
          e.weight = StoredReal(number.value);
        } catch (const FloatOverflowError&) {
          table.failed = Failure::kOverflow;
          table.count = row - 1;  // the failing row takes no part
          return table;
        }
      }
    }
    while (p < n && !line_end(p)) e.name += static_cast<char>(data[p++]);
    if (p < n && data[p] == 13) {
      ++p;
      if (p < n && data[p] == 10) ++p;
    } else if (p < n && data[p] == 10) {
      ++p;
    }
    if (bad) {
      table.failed = Failure::kInvalidNumber;
      table.count = row - 1;
      return table;
    }
  }
  return table;
}

std::string Show(const ElementRecord& e) {
  return "[" + e.symbol + "] " + FormatShortest(e.weight) + " [" + e.name.substr(0, 80) + "]";
}

Failure Load(const std::function<void()>& load) {
  try {
    load();
  } catch (const IoError& e) {
    if (e.Code() != kIoInvalidNumericInput) Broken("unexpected I/O error", e.what());
    return Failure::kInvalidNumber;
  } catch (const FloatOverflowError&) {
    return Failure::kOverflow;
  }
  return Failure::kNone;
}

void Check(const ElementTable& table, Failure failed, const ModelTable& model, const char* how) {
  if (failed != model.failed) Broken("the error differs from the rules", how);
  if (table.RowCount() != model.count)
    Broken("the row count differs from the rules",
           std::string(how) + ": " + std::to_string(table.RowCount()) + " instead of " +
               std::to_string(model.count));
  for (int i = 1; i <= ElementTable::kMaxRows; ++i) {
    const ElementRecord& actual = table.Row(i);
    const ElementRecord& expected = model.rows[i];
    // The weight of a row whose number was bad is the reader's own affair.
    const bool failed_row = failed == Failure::kInvalidNumber && i == model.count + 1;
    if (actual.symbol != expected.symbol || actual.name != expected.name ||
        (!failed_row && !(actual.weight == expected.weight)))
      Broken("a row differs from the rules", std::string(how) + ": row " + std::to_string(i) +
                                                 ": " + Show(actual) + " instead of " +
                                                 Show(expected));
  }
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  static MemoryFile file;
  const std::string& path = file.Hold(data, size);
  const ModelTable model = ReadModel(data, size);

  ElementTable from_file;
  Check(from_file, Load([&] { from_file.LoadFile(path); }), model, "from the file");
  ElementTable from_bytes;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(from_bytes, Load([&] { from_bytes.LoadBytes(bytes); }), model, "from the bytes");
  return 0;
}
