// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/onepasssum.h"

#include <array>

#include "core/errors.h"
#include "core/formula/formulascanner.h"
#include "core/formula/masssum.h"

namespace pondera {

namespace {

// The sums of the groups open around the one being read are kept here, on
// the stack: deeper formulas are left to the full evaluation, which keeps
// only what it must for each level.
constexpr std::size_t kMostOpenGroups = 64;
// The atoms counted stay below this, so that no product or sum of them
// can overflow: a group's atoms times a multiplier below 2^17 stay below
// 2^57. The full evaluation counts what is above it.
constexpr std::uint64_t kMostAtoms = std::uint64_t{1} << 40;
static_assert(FormulaToken::kMaxValue < (std::uint64_t{1} << 17));

class MassConsumer {
 public:
  MassConsumer(std::string_view text, const ElementTable& table) : text_(text), table_(table) {}

  bool Symbol(std::size_t offset, std::size_t letters, std::size_t, std::uint32_t count) {
    const char first = text_[offset];
    const char second = letters == 2 ? text_[offset + 1] : ' ';
    // An unknown symbol has a reason to give, and a symbol listed twice
    // counts in each row: both are the full evaluation's.
    const std::uint64_t weight = table_.OnlyFormulaWeight(first, second);
    if (weight == 0) return false;
    mass_sum::AddAtoms(sum_, weight, count);
    atoms_ += count;
    symbols_ = true;
    return true;
  }
  bool Open(std::size_t, std::uint32_t&) {
    if (depth_ == kMostOpenGroups) return false;
    around_[depth_++] = {sum_.Packed(), atoms_};
    sum_ = {};
    atoms_ = 0;
    return true;
  }
  bool Close(std::uint32_t, std::size_t, std::size_t, std::uint32_t multiplier) {
    const Around around = around_[--depth_];
    sum_.Set(mass_sum::AddGroup(around.sum, sum_.Packed(), multiplier));
    if (atoms_ > kMostAtoms) return false;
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
    return StoredReal::AlreadyStored(UnpackStored(mass));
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
};

}  // namespace

// Every step of the reading and the sum that this file sees is inlined
// here, so that the sum and the reading place stay in registers from
// symbol to symbol. Under link-time optimisation it would see every step,
// each reason's text included, so this file is compiled without it
// (python/CMakeLists.txt).
[[gnu::flatten]] std::optional<StoredReal> OnePassMolarMass(std::string_view formula,
                                                            const ElementTable& table,
                                                            std::vector<OpenBracket>& open) {
  std::string no_error;
  open.clear();
  formula_text::ScannerState state{no_error, open};
  // A formula that gives an error is read again for its reason.
  state.suggest = false;
  try {
    formula_text::FormulaScanner<MassConsumer> scanner(formula, state, MassConsumer(formula, table));
    scanner.Run();
    if (state.stopped || !no_error.empty()) return std::nullopt;
    return scanner.Taken().Finish();
  } catch (const FloatOverflowError&) {
    // The full evaluation raises it where it belongs: after the reading.
    return std::nullopt;
  }
}

}  // namespace pondera
