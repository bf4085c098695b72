// SPDX-License-Identifier: GPL-3.0-or-later
// The element table: every symbol a formula may use (the chemical elements,
// the group abbreviations and the user rows), with its molar weight and the
// name the checklist shows, read from "periodic.txt" or from its bytes. A
// loaded table is a plain value: it is only read afterwards, so any number
// of threads may look symbols up in it at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/numbers/numbers.h"

namespace pondera {

class TextReader;

struct ElementRecord {
  std::string symbol;  // two characters as stored: "C " for carbon
  StoredReal weight;
  std::string name;  // verbatim, normally with a leading blank
  // An abbreviation row (Me, Et, Ph, ...) or a user row, not an element:
  // its symbol is no chemical element's.
  bool is_group = false;
};

class ElementTable {
 public:
  // The rows read from a file: the first 143 lines, one row each.
  static constexpr int kMaxRows = 143;

  ElementTable() = default;  // empty: every symbol is unknown

  // Replace the rows by the file's or the bytes'. Raise IoError or
  // FloatOverflowError as an ErrorInFile (core/table/fileerror.h) that tells the
  // path and the line where reading failed. The rows read before the
  // failing one stay usable; that row takes no part in lookups. A file that
  // cannot be opened leaves the table as it was.
  void LoadFile(const std::string& path);
  void LoadBytes(std::string_view bytes);

  // The rows that take part in lookups: 143 after a complete load, the rows
  // before the failing one after a failed load, 0 before any.
  int RowCount() const { return row_count_; }
  // Whether the last load failed, and the file it read or looked for (made
  // absolute; empty for bytes): a formula's unknown symbol may be the
  // missing table's fault, and the reason says where it was looked for.
  bool LoadFailed() const { return load_failed_; }
  const std::string& LoadPath() const { return load_path_; }
  // Rows 1 to kMaxRows; rows beyond the data are empty, but for a failing
  // row, which holds what was read of it.
  const ElementRecord& Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

  // The first row among 1 to RowCount() whose symbol is exactly `first`
  // `second`, and the next row after `row` with the same symbol; 0 when
  // there is none. A symbol listed twice is found twice.
  int FindSymbol(char first, char second) const;
  int NextWithSameSymbol(int row) const { return next_same_[static_cast<std::size_t>(row)]; }

  // FindSymbol for the symbols a formula writes, and only for them: a
  // letter, then a small letter or, for none, a blank. One load, for the
  // formula engine's every symbol.
  int FindFormulaSymbol(char first, char second) const {
    return formula_rows_[FormulaKeyOf(first, second)];
  }
  // The row's weight in one word, as core/numbers/storedsum.h packs a stored value.
  std::uint64_t PackedWeight(int row) const {
    return packed_weights_[static_cast<std::size_t>(row)];
  }
  // The weight of the one row of a symbol a formula writes, packed; 0 when
  // no row or several have it, or its weight packs to 0. One load, for the
  // one-pass sum's every symbol.
  std::uint64_t OnlyFormulaWeight(char first, char second) const {
    return only_formula_weights_[FormulaKeyOf(first, second)];
  }

 private:
  // Open addressing over the two-character symbols: a table of at most 143
  // symbols never fills 256 slots.
  static constexpr std::size_t kSlotCount = 256;
  static_assert(kMaxRows < kSlotCount && kMaxRows <= UINT8_MAX, "row numbers fit the index");

  struct Slot {
    std::uint16_t key = 0;
    std::uint8_t first_row = 0;  // 0: the slot is free
  };

  void Load(TextReader& in, const std::string& path);
  void Clear();
  void BuildIndex();

  static std::uint16_t KeyOf(char first, char second) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(first) |
                                      (static_cast<unsigned char>(second) << 8));
  }
  // A letter's low six bits and a small letter's or a blank's low five
  // tell the symbols a formula can write apart.
  static constexpr std::size_t kFormulaKeys = 64 * 32;
  static std::size_t FormulaKeyOf(char first, char second) {
    return (static_cast<std::size_t>(static_cast<unsigned char>(first) & 0x3fu) << 5) |
           (static_cast<unsigned char>(second) & 0x1fu);
  }

  // Fibonacci hashing: the top byte of the key times 2^32 / golden ratio.
  static std::size_t SlotOf(std::uint16_t key) { return (key * 0x9E3779B1u) >> 24; }

  std::array<ElementRecord, kMaxRows + 1> rows_{};  // row 0 is never used
  int row_count_ = 0;
  bool load_failed_ = false;
  std::string load_path_;
  std::array<Slot, kSlotCount> slots_{};
  std::array<std::uint8_t, kMaxRows + 1> next_same_{};
  // Indexed by FormulaKeyOf: the first row, 0 for none.
  std::array<std::uint8_t, kFormulaKeys> formula_rows_{};
  std::array<std::uint64_t, kMaxRows + 1> packed_weights_{};
  // Indexed by FormulaKeyOf: OnlyFormulaWeight's.
  std::array<std::uint64_t, kFormulaKeys> only_formula_weights_{};
};

constexpr const char* kElementFileName = "periodic.txt";

}  // namespace pondera
