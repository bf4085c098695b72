#include "core/elementtable.h"

#include "core/textfile.h"

namespace pondera {

std::array<StoffType, MaxElements + 1> Elements;
int ElementCount = 0;
std::uint64_t ElementsVersion = 0;

void ResetElements() {
  ++ElementsVersion;
  for (StoffType& entry : Elements) entry = StoffType{};
  ElementCount = 0;
}

namespace {

// A weight is the run of printable characters after the blanks, at most 64.
constexpr std::size_t WeightRunLimit = 64;

// Reads one row into `entry`; returns false when its weight was no number.
bool ReadRow(TextReader& file, StoffType& entry) {
  entry.Symbol.clear();
  while (entry.Symbol.size() < 2 && !file.AtEnd() && !file.AtLineEnd()) {
    entry.Symbol += static_cast<char>(file.Peek());
    file.Advance();
  }

  // The blanks before the weight include line ends, so a row without a
  // number takes it from the next line. No blank is needed after a
  // two-letter symbol: "He4.0026" reads as He and 4.0026.
  bool numberOk = true;
  entry.Weight = StoredReal();
  if (file.SkipControlsAndBlanks()) {
    const ParsedNumber weight = ParseNumber(file.ReadRun(WeightRunLimit));
    if (weight.accepted) {
      entry.Weight = StoredReal(weight.value);  // an overflow stops the load here
    } else {
      numberOk = false;
    }
  }

  entry.Name.clear();
  file.ReadRestOfLine(entry.Name);
  file.SkipLineEnd();
  return numberOk;
}

}  // namespace

void LoadElements(const std::string& path) {
  ++ElementsVersion;
  // A lone line feed also ends a line here, so files saved on Linux load.
  TextReader file(TextReader::LineEnds::CarriageReturnOrFeed);
  file.Open(path);
  ElementCount = 1;
  for (int row = 1; row <= MaxElements; ++row) {
    if (!ReadRow(file, Elements[row])) throw IoError(kIoInvalidNumericInput);
    ++ElementCount;
  }
  file.Close();
  --ElementCount;
}

}  // namespace pondera
