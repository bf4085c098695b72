// SPDX-License-Identifier: GPL-3.0-or-later
// The stored format: every value the program keeps (weights, running sums,
// molar masses, quantities) has a 40-bit significand, rounded from Extended
// with halves away from zero, and a range of 2^-128 to below 2^127. The
// two-decimal results the user sees depend on that rounding after every
// operation, so all arithmetic on stored values goes through Extended and
// back through StoredReal.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/numbers/extended.h"

namespace pondera {

// Rounds to the stored format: the significand to 40 bits, a dropped half
// away from zero; magnitudes below 2^-128 become 0, and 2^127 and more (or
// infinity, NaN) raise FloatOverflowError.
constexpr Extended RoundToStored(Extended value) {
  if (!value.IsFinite()) throw FloatOverflowError();
  if (value.IsZero()) return Extended();
  // Keep 40 of the 64 significand bits. Adding half of the dropped part
  // before cutting rounds a dropped half away from zero.
  constexpr int kDroppedBits = 24;
  constexpr std::uint64_t kDroppedHalf = std::uint64_t{1} << (kDroppedBits - 1);
  constexpr std::uint64_t kKeptMask = ~((std::uint64_t{1} << kDroppedBits) - 1);
  std::uint64_t significand = value.Significand() + kDroppedHalf;
  int exponent = value.Exponent();
  if (significand < value.Significand()) {
    significand = std::uint64_t{1} << 63;
    ++exponent;
  }
  if (exponent >= 127) throw FloatOverflowError();
  if (exponent < -128) return Extended();
  return Extended::FromParts(value.IsNegative(), exponent, significand & kKeptMask);
}

// A value as stored: at most 40 significant bits, or exactly 0. Building one
// from an Extended rounds it with RoundToStored.
class StoredReal {
 public:
  constexpr StoredReal() = default;
  constexpr explicit StoredReal(Extended value) : value_(RoundToStored(value)) {}
  // A value that is already stored, unpacked from its word: nothing to
  // round, and every molar mass summed in one pass is made so.
  static constexpr StoredReal AlreadyStored(Extended stored) {
    StoredReal value;
    value.value_ = stored;
    return value;
  }

  constexpr Extended Value() const { return value_; }
  constexpr operator Extended() const {  // NOLINT: a stored value reads as a number
    return value_;
  }

  friend constexpr bool operator==(StoredReal a, StoredReal b) { return a.value_ == b.value_; }

 private:
  Extended value_;
};

}  // namespace pondera
