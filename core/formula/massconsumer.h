// SPDX-License-Identifier: GPL-3.0-or-later
// The consumer of the one-pass sums: handed each symbol, bracket, part and
// charge by the one reader (core/formula/formulascanner.h), it adds the
// molar mass up as it goes, by the rules of core/formula/masssum.h, so that
// what it gives is exactly what the full evaluation gives. An atom tally
// rides along and is told of every atom, group and charge: the plain sum's
// tally does nothing, the one of core/formula/onepassatoms.h counts the
// atoms of each row. At anything else than a plain success (an unknown
// symbol, a symbol listed twice in the table, an isotope label or D and T,
// a molar mass below the minimum, deep nesting, huge counts) it stops or
// gives nothing, and the caller evaluates the formula in full. Used only
// inside core/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/formula/formulascanner.h"
#include "core/formula/formulatoken.h"
#include "core/formula/masssum.h"
#include "core/numbers/storedreal.h"
#include "core/table/elementtable.h"

namespace pondera::one_pass {

// The sums of the groups open around the one being read are kept on the
// stack: deeper formulas are left to the full evaluation, which keeps only
// what it must for each level.
constexpr std::size_t kMostOpenGroups = 64;
// The atoms counted stay below this, so that no product or sum of them
// can overflow: a group's atoms times a multiplier below 2^17 stay below
// 2^57. The full evaluation counts what is above it.
constexpr std::uint64_t kMostAtoms = std::uint64_t{1} << 40;
static_assert(FormulaToken::kMaxValue < (std::uint64_t{1} << 17));

// The tally of the plain sum, which counts nothing.
struct NoAtomTally {
  bool Atoms(char, char, std::uint32_t) { return true; }
  bool Open() { return true; }
  void Close(std::uint32_t) {}
  void Charge(std::uint32_t, bool) {}
  bool Finish(StoredReal) { return true; }
};

// An atom tally is told, each returning false to stop where it says so:
//   bool Atoms(first, second, count)
//                              a symbol's atoms, of the one row that has it
//   bool Open()                a group opens (a bracket, or a part)
//   void Close(multiplier)     the group opened last closes
//   void Charge(size, negative)
//   bool Finish(molar_mass)    the text is read and its molar mass holds
// It is never told of more than kMostOpenGroups groups open at once, nor
// of a group of more than kMostAtoms atoms.
template <class AtomTally>
class MassConsumer {
 public:
  MassConsumer(std::string_view text, const ElementTable& table, AtomTally tally)
      : text_(text), table_(table), tally_(tally) {}

  bool Symbol(std::size_t offset, std::size_t letters, std::size_t, std::uint32_t count) {
    const char first = text_[offset];
    const char second = letters == 2 ? text_[offset + 1] : ' ';
    // An unknown symbol has a reason to give, and a symbol listed twice
    // counts in each row: both are the full evaluation's.
    const std::uint64_t weight = table_.OnlyFormulaWeight(first, second);
    if (weight == 0 || !tally_.Atoms(first, second, count)) return false;
    mass_sum::AddAtoms(sum_, weight, count);
    atoms_ += count;
    symbols_ = true;
    return true;
  }
  bool Open(std::size_t, std::uint32_t&) {
    if (depth_ == kMostOpenGroups || !tally_.Open()) return false;
    around_[depth_++] = {sum_.Packed(), atoms_};
    sum_ = {};
    atoms_ = 0;
    return true;
  }
  bool Close(std::uint32_t, std::size_t, std::size_t, std::uint32_t multiplier) {
    const Around around = around_[--depth_];
    sum_.Set(mass_sum::AddGroup(around.sum, sum_.Packed(), multiplier));
    if (atoms_ > kMostAtoms) return false;
    tally_.Close(multiplier);
    atoms_ = around.atoms + atoms_ * multiplier;
    return atoms_ <= kMostAtoms;
  }
  bool Part(std::size_t, std::size_t, std::size_t, std::uint32_t coefficient) {
    if (in_part_ && !Close(0, 0, 0, part_coefficient_)) return false;
    in_part_ = true;
    part_coefficient_ = coefficient;
    std::uint32_t handle;
    return Open(0, handle);
  }
  bool Charge(std::size_t, std::size_t, std::uint32_t size, bool negative) {
    mass_sum::AddCharge(sum_, size, negative);
    tally_.Charge(size, negative);
    return true;
  }
  // A labelled atom weighs its isotope, from the isotope table: the full
  // evaluation's.
  bool Label(std::size_t, std::size_t, std::uint32_t) { return false; }

  // The molar mass once the whole text is read, if it is one.
  std::optional<StoredReal> Finish() {
    if (in_part_ && !Close(0, 0, 0, part_coefficient_)) return std::nullopt;
    if (!symbols_) return std::nullopt;
    const std::uint64_t mass = sum_.Packed();
    // A negative sum, with its sign bit, is larger as a word than any
    // positive one; it is the full evaluation's too.
    if (mass >= std::uint64_t{1} << (kStoredBits + 8) || mass < kMinimumPackedMolarMass)
      return std::nullopt;
    const StoredReal molar_mass = StoredReal::AlreadyStored(UnpackStored(mass));
    if (!tally_.Finish(molar_mass)) return std::nullopt;
    return molar_mass;
  }

 private:
  struct Around {
    std::uint64_t sum;
    std::uint64_t atoms;
  };

  std::string_view text_;
  const ElementTable& table_;
  RunningSum sum_;
  std::uint64_t atoms_ = 0;
  std::size_t depth_ = 0;
  std::array<Around, kMostOpenGroups> around_;
  bool in_part_ = false;
  std::uint32_t part_coefficient_ = 1;
  bool symbols_ = false;
  [[no_unique_address]] AtomTally tally_;
};

// Reads `formula`, which is not empty, handing it to a MassConsumer with
// `tally`: the molar mass when the full evaluation would give the same one
// and the tally took every item; `open` is the reader's storage, reused.
template <class AtomTally>
std::optional<StoredReal> SumInOnePass(std::string_view formula, const ElementTable& table,
                                       std::vector<OpenBracket>& open, AtomTally tally) {
  std::string no_error;
  open.clear();
  formula_text::ScannerState state{no_error, open};
  // A formula that gives an error is read again for its reason.
  state.suggest = false;
  try {
    formula_text::FormulaScanner<MassConsumer<AtomTally>> scanner(
        formula, state, MassConsumer<AtomTally>(formula, table, tally));
    scanner.Run();
    if (state.stopped || !no_error.empty()) return std::nullopt;
    return scanner.Taken().Finish();
  } catch (const FloatOverflowError&) {
    // The full evaluation raises it where it belongs: after the reading.
    return std::nullopt;
  }
}

}  // namespace pondera::one_pass
