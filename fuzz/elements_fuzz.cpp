// LoadElements over arbitrary bytes, checked against the file rules read
// byte by byte from memory: the same entries, the same ElementCount and the
// same error, whatever the bytes.
#include <array>
#include <cstdint>
#include <string>

#include "core/elementtable.h"
#include "core/numbers.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

enum class Failure { None, InvalidNumber, Overflow };

struct ModelTable {
  std::array<StoffType, MaxElements + 1> Entries;
  int Count = 0;
  Failure Failed = Failure::None;
};

ModelTable ReadModel(const std::uint8_t* data, std::size_t size) {
  // The data ends at the first Ctrl-Z; CR, CR LF and a lone LF end a line.
  std::size_t n = 0;
  while (n < size && data[n] != 26) ++n;
  std::size_t p = 0;
  auto lineEnd = [&](std::size_t at) { return data[at] == 13 || data[at] == 10; };

  ModelTable table;
  for (int row = 1; row <= MaxElements; ++row) {
    table.Count = row;
    StoffType& e = table.Entries[row];
    while (e.Symbol.size() < 2 && p < n && !lineEnd(p)) e.Symbol += static_cast<char>(data[p++]);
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
          e.Weight = StoredReal(number.value);
        } catch (const FloatOverflowError&) {
          table.Failed = Failure::Overflow;
          return table;
        }
      }
    }
    while (p < n && !lineEnd(p)) e.Name += static_cast<char>(data[p++]);
    if (p < n && data[p] == 13) {
      ++p;
      if (p < n && data[p] == 10) ++p;
    } else if (p < n && data[p] == 10) {
      ++p;
    }
    if (bad) {
      table.Failed = Failure::InvalidNumber;
      return table;
    }
  }
  return table;
}

std::string Show(const StoffType& e) {
  return "[" + e.Symbol + "] " + FormatShortest(e.Weight) + " [" + e.Name.substr(0, 80) + "]";
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  static MemoryFile file;
  const std::string& path = file.Hold(data, size);

  ResetElements();
  Failure failed = Failure::None;
  try {
    LoadElements(path);
  } catch (const IoError& e) {
    if (e.Code() != kIoInvalidNumericInput) Broken("unexpected I/O error", e.what());
    failed = Failure::InvalidNumber;
  } catch (const FloatOverflowError&) {
    failed = Failure::Overflow;
  }

  const ModelTable model = ReadModel(data, size);
  if (failed != model.Failed) Broken("the error differs from the rules");
  if (ElementCount != model.Count)
    Broken("ElementCount differs from the rules",
           std::to_string(ElementCount) + " instead of " + std::to_string(model.Count));
  for (int i = 1; i <= MaxElements; ++i) {
    const StoffType& actual = Elements[i];
    const StoffType& expected = model.Entries[i];
    // The weight of a row whose number was bad is the reader's own affair.
    const bool failedRow = failed == Failure::InvalidNumber && i == model.Count;
    if (actual.Symbol != expected.Symbol || actual.Name != expected.Name ||
        (!failedRow && !(actual.Weight == expected.Weight)))
      Broken("an entry differs from the rules",
             "entry " + std::to_string(i) + ": " + Show(actual) + " instead of " + Show(expected));
  }
  return 0;
}
