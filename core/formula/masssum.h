// SPDX-License-Identifier: GPL-3.0-or-later
// How a formula's molar mass is summed, the same wherever it is evaluated:
// each group's sum on its own, in the order of the text, every product and
// sum taken with a 64-bit significand and each sum rounded to the stored
// format. The two decimals shown depend on that order of roundings.
#pragma once

#include <cstdint>

#include "core/numbers/numbers.h"
#include "core/numbers/storedsum.h"

namespace pondera {

// A molar mass below this counts as no result; 0.8 itself is one. It is the
// value with a 64-bit significand nearest to 0.8, which the one correctly
// rounded division 4 / 5 gives.
inline const Extended kMinimumMolarMass = Extended(4) / Extended(5);

// kMinimumMolarMass as a packed stored value: the least one not below it.
// Packed, positive values order as the numbers they hold.
inline const std::uint64_t kMinimumPackedMolarMass = [] {
  std::uint64_t packed = PackStored(RoundToStored(kMinimumMolarMass));
  // One step up within the same binary exponent: 0.8 is far from 1.
  if (UnpackStored(packed) < kMinimumMolarMass) ++packed;
  return packed;
}();

// The molar mass of the electron (CODATA), stored as every weight is. A
// negative charge adds it once per charge, a positive one takes it away.
inline const StoredReal kElectronMolarMass = StoredReal(ParseNumber("0.000548579909").value);

namespace mass_sum {

inline const std::uint64_t kAddedElectron = PackStored(Extended(kElectronMolarMass));
inline const std::uint64_t kRemovedElectron = PackStored(-Extended(kElectronMolarMass));

// A symbol: its row's weight times its count, added to the sum of the
// group it stands in as it is read.
inline void AddAtoms(RunningSum& sum, std::uint64_t weight, std::uint64_t count) {
  AddMultipleTo(sum, weight, count);
}

// A group at its closing bracket, and a part at the next dot or the end:
// its sum times its multiplier, added to the sum around it.
inline std::uint64_t AddGroup(std::uint64_t around, std::uint64_t group, std::uint64_t multiplier) {
  RunningSum sum;
  sum.Set(around);
  AddMultipleTo(sum, group, multiplier);
  return sum.Packed();
}

// A charge, where it stands: the electron's molar mass times its size.
inline void AddCharge(RunningSum& sum, std::uint64_t size, bool negative) {
  sum.Set(AddMultiple(sum.Packed(), negative ? kAddedElectron : kRemovedElectron, size));
}

}  // namespace mass_sum
}  // namespace pondera
