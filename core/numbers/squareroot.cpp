// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/squareroot.h"

#include <cstdint>

namespace pondera {

namespace {

using numbers_internal::Wide;

constexpr bool AtLeast(Wide a, Wide b) {
  return a.high != b.high ? a.high > b.high : a.low >= b.low;
}

constexpr Wide Minus(Wide a, Wide b) {
  return {a.high - b.high - static_cast<std::uint64_t>(a.low < b.low), a.low - b.low};
}

// a * 2^shift + bits, for shift 1 or 2; a stays far below 2^120 here.
constexpr Wide ShiftIn(Wide a, int shift, std::uint64_t bits) {
  return {(a.high << shift) | (a.low >> (64 - shift)), (a.low << shift) | bits};
}

// The two bits of `value` from bit `low_bit` up.
constexpr std::uint64_t TwoBits(Wide value, int low_bit) {
  if (low_bit >= 64) return (value.high >> (low_bit - 64)) & 3;
  if (low_bit == 63) return ((value.low >> 63) | (value.high << 1)) & 3;
  return (value.low >> low_bit) & 3;
}

}  // namespace

// The root is found bit by bit, two bits of the radicand for each bit of
// the root, the way long division finds a quotient: 65 bits of it (the
// significand and one to round with), and whether anything is left over.
// The remainder never exceeds twice the root, so 128 bits hold it.
Extended SquareRoot(Extended value) {
  if (value.IsNan() || (value.IsNegative() && !value.IsZero())) return Extended::NotANumber();
  if (value.IsZero() || value.IsInfinite()) return value;
  // value = significand * 2^power. An odd power takes the significand
  // doubled, at an even power one lower.
  const std::int64_t power = std::int64_t{value.Exponent()} - 63;
  const bool odd = (power & 1) != 0;
  const std::uint64_t significand = value.Significand();
  const Wide radicand = odd ? Wide{significand >> 63, significand << 1} : Wide{0, significand};
  // The lowest bit of the radicand's first pair; its top bit is set, so the
  // root's first bit is 1 and 65 pairs give 65 bits.
  const int first_pair = odd ? 64 : 62;
  Wide remainder{0, 0};
  Wide root{0, 0};
  for (int k = 0; k < 65; ++k) {
    const int low_bit = first_pair - 2 * k;
    remainder = ShiftIn(remainder, 2, low_bit >= 0 ? TwoBits(radicand, low_bit) : 0);
    const Wide trial = ShiftIn(root, 2, 1);  // 4 * root + 1
    const bool one = AtLeast(remainder, trial);
    if (one) remainder = Minus(remainder, trial);
    root = ShiftIn(root, 1, one ? 1 : 0);
  }
  const std::uint64_t result = (root.low >> 1) | (root.high << 63);
  std::uint64_t rest = (root.low & 1) != 0 ? Extended::kHalf : 0;
  if (remainder.high != 0 || remainder.low != 0) rest |= 1;
  // root = floor(sqrt(radicand) * 2^(65 - pairs of the radicand)).
  const std::int64_t exponent = odd ? (power - 1) / 2 + 32 : power / 2 + 31;
  return Extended::Round(false, exponent, result, rest);
}

}  // namespace pondera
