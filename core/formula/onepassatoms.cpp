// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/onepassatoms.h"

#include <array>
#include <bit>
#include <cstddef>

#include "core/formula/massconsumer.h"

namespace pondera {

namespace {

// Atoms read inside a group wait until it closes, when its multiplier
// multiplies them; those outside every group count at once. A formula with
// more waiting is left to the full evaluation.
constexpr std::size_t kMostWaiting = 256;

struct WaitingAtoms {
  int row;
  AtomCount count;
};

// The tally's lists, on the stack of one reading and never cleared: only
// what the tally wrote is read.
struct TallyRoom {
  std::array<WaitingAtoms, kMostWaiting> waiting;
  // For each open group: where its waiting atoms begin, and the charge
  // read around it.
  std::array<std::uint32_t, one_pass::kMostOpenGroups> group_start;
  std::array<std::int64_t, one_pass::kMostOpenGroups> charge_around;
  // Each row's atoms, valid where the row is marked as counted.
  std::array<AtomCount, ElementTable::kMaxRows + 1> counts;
};

// Counts the atoms of each row, a group's times its multiplier, and the
// charge, a part's times its coefficient, as the full evaluation multiplies
// each atom and each charge by the multipliers around it. No count can
// overflow: the mass consumer keeps every group below kMostAtoms atoms
// before a multiplier below 2^17 multiplies it, and a charge stands only
// at the end of a part, outside every bracket.
class RowTally {
 public:
  RowTally(TallyRoom& room, const ElementTable& table, SummedAtoms& out)
      : room_(&room), table_(&table), out_(&out) {}

  bool Atoms(char first, char second, std::uint32_t count) {
    const int row = table_->FindFormulaSymbol(first, second);
    if (open_ == 0) {
      Count(row, count);
      return true;
    }
    if (waiting_ == kMostWaiting) return false;
    room_->waiting[waiting_++] = {row, count};
    return true;
  }
  bool Open() {
    room_->group_start[open_] = waiting_;
    room_->charge_around[open_] = charge_;
    charge_ = 0;
    ++open_;
    return true;
  }
  void Close(std::uint32_t multiplier) {
    --open_;
    if (multiplier != 1) {
      for (std::size_t i = room_->group_start[open_]; i < waiting_; ++i)
        room_->waiting[i].count *= multiplier;
    }
    charge_ = room_->charge_around[open_] + charge_ * std::int64_t{multiplier};
    if (open_ != 0) return;
    for (std::size_t i = 0; i < waiting_; ++i)
      Count(room_->waiting[i].row, room_->waiting[i].count);
    waiting_ = 0;
  }
  void Charge(std::uint32_t size, bool negative) {
    charge_ += negative ? -std::int64_t{size} : std::int64_t{size};
  }
  // The rows in table order, as the full evaluation sorts the rows it
  // names.
  bool Finish(StoredReal molar_mass) {
    out_->molar_mass = molar_mass;
    std::size_t row_count = 0;
    for (std::size_t word = 0; word < counted_.size(); ++word) {
      for (std::uint64_t bits = counted_[word]; bits != 0; bits &= bits - 1) {
        const int row = static_cast<int>(word * 64) + std::countr_zero(bits);
        const AtomCount count = room_->counts[static_cast<std::size_t>(row)];
        if (count != 0) out_->row_atoms[row_count++] = {row, count};
      }
    }
    out_->row_count = row_count;
    out_->charge = charge_;
    return true;
  }

 private:
  void Count(int row, AtomCount count) {
    const auto r = static_cast<std::size_t>(row);
    const std::uint64_t bit = std::uint64_t{1} << (r % 64);
    AtomCount& counted = room_->counts[r];
    counted = (counted_[r / 64] & bit) != 0 ? counted + count : count;
    counted_[r / 64] |= bit;
  }

  TallyRoom* room_;
  const ElementTable* table_;
  SummedAtoms* out_;
  std::size_t waiting_ = 0;
  std::size_t open_ = 0;
  std::int64_t charge_ = 0;
  // One bit per row that has atoms.
  std::array<std::uint64_t, (ElementTable::kMaxRows + 64) / 64> counted_{};
};

}  // namespace

// Every step of the reading, the sum and the tally that this file sees is
// inlined here, so that they stay in registers from symbol to symbol. Under
// link-time optimisation it would see every step, each reason's text
// included, so this file is compiled without it (python/CMakeLists.txt).
[[gnu::flatten]] bool OnePassAtoms(std::string_view formula, const ElementTable& table,
                                   std::vector<OpenBracket>& open, SummedAtoms& atoms) {
  TallyRoom room;
  // The tally writes the molar mass where the caller reads it.
  return one_pass::SumInOnePass(formula, table, open, RowTally(room, table, atoms)).has_value();
}

}  // namespace pondera
