// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/elementtable.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/table/fileerror.h"
#include "core/numbers/storedsum.h"
#include "core/table/textfile.h"

namespace pondera {

namespace {

// A weight is the run of printable characters after the blanks, at most 64.
constexpr std::size_t kWeightRunLimit = 64;

// The symbols of the 118 chemical elements, one-letter ones with the blank
// they carry in the table. Every other symbol names a group or a user row.
constexpr std::string_view kElementSymbols[] = {
    "H ", "He", "Li", "Be", "B ", "C ", "N ", "O ", "F ", "Ne", "Na", "Mg", "Al", "Si", "P ",
    "S ", "Cl", "Ar", "K ", "Ca", "Sc", "Ti", "V ", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
    "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y ", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
    "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I ", "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
    "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W ", "Re",
    "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U ", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db",
    "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
};

bool IsElementSymbol(std::string_view symbol) {
  return std::find(std::begin(kElementSymbols), std::end(kElementSymbols), symbol) !=
         std::end(kElementSymbols);
}

// Reads one row into `row`; returns false when its weight was no number. An
// overflowing weight raises before the rest of the row is read. A line ends
// at CR, CR LF or a lone LF, so that tables saved on Linux load too.
bool ReadRow(TextReader& in, ElementRecord& row) {
  row = ElementRecord{};
  while (row.symbol.size() < 2 && !in.AtLineEnd()) {
    row.symbol += static_cast<char>(in.Peek());
    in.Advance();
  }
  row.is_group = !row.symbol.empty() && !IsElementSymbol(row.symbol);

  // The blanks before the weight include line ends, so a row without a
  // number takes it from the next line. No blank is needed after a
  // two-letter symbol: "He4.0026" reads as He and 4.0026. When the data
  // ends first, the weight is 0 and that is no error.
  bool weight_ok = true;
  if (in.SkipControlsAndBlanks()) {
    const ParsedNumber weight = ParseNumber(in.ReadRun(kWeightRunLimit));
    if (weight.accepted) {
      row.weight = StoredReal(weight.value);
    } else {
      weight_ok = false;
    }
  }

  in.ReadRestOfLine(row.name);
  // The load stops at a bad weight, and the reader stays on the weight's
  // line, which the error names.
  if (!weight_ok) return false;
  in.SkipLineEnd();
  return true;
}

}  // namespace

void ElementTable::Load(TextReader& in, const std::string& path) {
  Clear();
  // The table is indexed on every way out, so that the rows read before a
  // failing one take part in lookups. The failing row does not: a formula
  // that uses its symbol gives no molar mass rather than a wrong one.
  struct IndexOnExit {
    ElementTable& table;
    ~IndexOnExit() { table.BuildIndex(); }
  } index_on_exit{*this};
  try {
    for (int row = 1; row <= kMaxRows; ++row) {
      if (!ReadRow(in, rows_[static_cast<std::size_t>(row)])) throw IoError(kIoInvalidNumericInput);
      row_count_ = row;
    }
  } catch (const IoError& error) {
    throw ErrorInFile<IoError>(error, {path, in.Line()});
  } catch (const FloatOverflowError& error) {
    throw ErrorInFile<FloatOverflowError>(error, {path, in.Line()});
  }
}

void ElementTable::LoadFile(const std::string& path) {
  // Paths are UTF-8 here. Taken as narrow text, Windows would read them in
  // its code page and give a folder named 化学 back garbled.
  std::error_code no_path;
  const std::filesystem::path absolute =
      std::filesystem::absolute(std::u8string(path.begin(), path.end()), no_path);
  const std::u8string absolute_text = absolute.u8string();
  load_path_ = no_path ? path : std::string(absolute_text.begin(), absolute_text.end());
  load_failed_ = true;  // until the load below completes
  // A lone line feed ends a line here too.
  TextReader file(TextReader::LineEnds::CarriageReturnOrFeed);
  try {
    file.Open(path);
  } catch (const IoError& error) {
    throw ErrorInFile<IoError>(error, {path, 0});
  }
  Load(file, path);
  try {
    file.Close();
  } catch (const IoError& error) {
    throw ErrorInFile<IoError>(error, {path, 0});
  }
  load_failed_ = false;
}

void ElementTable::LoadBytes(std::string_view bytes) {
  load_path_.clear();
  load_failed_ = true;
  TextReader in(bytes, TextReader::LineEnds::CarriageReturnOrFeed);
  Load(in, std::string());
  load_failed_ = false;
}

void ElementTable::Clear() {
  rows_.fill(ElementRecord{});
  row_count_ = 0;
  BuildIndex();
}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void ElementTable::BuildIndex() {
  slots_.fill(Slot{});
  next_same_.fill(0);
  formula_rows_.fill(0);
  packed_weights_.fill(0);
  only_formula_weights_.fill(0);
  std::array<std::uint8_t, kSlotCount> last_row{};
  for (int row = 1; row <= row_count_; ++row) {
    const std::string& symbol = rows_[static_cast<std::size_t>(row)].symbol;
    packed_weights_[static_cast<std::size_t>(row)] =
        PackStored(rows_[static_cast<std::size_t>(row)].weight);
    // A symbol of another length differs from every symbol looked up.
    if (symbol.size() != 2) continue;
    const std::uint16_t key = KeyOf(symbol[0], symbol[1]);
    std::size_t s = SlotOf(key);
    while (slots_[s].first_row != 0 && slots_[s].key != key) s = (s + 1) % kSlotCount;
    // Only what a formula can write has a formula key of its own.
    const bool written =
        IsLetter(symbol[0]) && (symbol[1] == ' ' || (symbol[1] >= 'a' && symbol[1] <= 'z'));
    const std::size_t formula_key = written ? FormulaKeyOf(symbol[0], symbol[1]) : 0;
    if (slots_[s].first_row == 0) {
      slots_[s] = {key, static_cast<std::uint8_t>(row)};
      if (written) {
        formula_rows_[formula_key] = static_cast<std::uint8_t>(row);
        only_formula_weights_[formula_key] = packed_weights_[static_cast<std::size_t>(row)];
      }
    } else {
      next_same_[last_row[s]] = static_cast<std::uint8_t>(row);
      if (written) only_formula_weights_[formula_key] = 0;
    }
    last_row[s] = static_cast<std::uint8_t>(row);
  }
}

int ElementTable::FindSymbol(char first, char second) const {
  const std::uint16_t key = KeyOf(first, second);
  for (std::size_t s = SlotOf(key); slots_[s].first_row != 0; s = (s + 1) % kSlotCount) {
    if (slots_[s].key == key) return slots_[s].first_row;
  }
  return 0;
}

}  // namespace pondera
