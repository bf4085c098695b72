// SPDX-License-Identifier: GPL-3.0-or-later
// The one fixed-point writer: the g/mol field's two decimals, the quantity
// fields' texts and every shown mass go through FormatFixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/numbers/decimaldigits.h"
#include "core/numbers/extended.h"
#include "core/numbers/wide.h"

namespace pondera {

// Writes "-" for a negative value (negative zero included), the integer
// digits (at least one), then "." and exactly `decimals` digits, rounded
// half away from zero on the exact binary value (0.125 gives 0.13).
// Infinities write "INF" and "-INF", NaN "NAN".
std::string FormatFixed(Extended value, int decimals);
// The same text written over `text`, whose storage is reused.
void FormatFixedInto(Extended value, int decimals, std::string& text);

// The most decimals PutFixed writes, and the room it may write with them:
// a sign, 20 integer digits, a point and the decimals.
inline constexpr int kMaxPutDecimals = 40;
constexpr std::size_t FixedRoom(int decimals) { return 22 + static_cast<std::size_t>(decimals); }
// FormatFixed(value, decimals) written at `at`, and the end of it, for a
// finite value of magnitude below 2^64 and up to kMaxPutDecimals decimals;
// nullptr, with nothing written, for any other, which FormatFixed still
// takes. For the columns written formula after formula, in place.
char* PutFixed(Extended value, int decimals, char* at);

namespace numbers_internal {

// A finite, non-zero value's integer part and the units of its last
// decimal, `scale` of them to the unit (100 for two decimals): with
// value = significand / 2^shift cut into the integer part i and the
// fraction f / 2^shift, floor(value * scale + 1/2) is i * scale +
// floor((f * scale + 2^(shift-1)) / 2^shift), the last term at most scale
// (then carried into i). That is the value rounded half away from zero on
// its exact digits, in one wide product, and the integer part needs no
// division. `shift` is 63 - the exponent, from 1 to 127, and f * scale
// stays below 2^128.
struct FixedParts {
  std::uint64_t integer = 0;
  std::uint64_t units = 0;
};
inline FixedParts SplitFixed(std::uint64_t significand, int shift, std::uint64_t scale) {
  FixedParts parts;
  std::uint64_t fraction = significand;
  if (shift < 64) {
    parts.integer = significand >> shift;
    fraction = significand & ((std::uint64_t{1} << shift) - 1);
  }
  Wide product = Multiply(fraction, scale);
  if (shift > 64) {
    product.high += std::uint64_t{1} << (shift - 65);
  } else {
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    product.low += half;
    product.high += product.low < half ? 1 : 0;
  }
  parts.units = shift >= 64 ? product.high >> (shift - 64)
                            : product.low >> shift | product.high << (64 - shift);
  if (parts.units == scale) {
    ++parts.integer;
    parts.units = 0;
  }
  return parts;
}

}  // namespace numbers_internal

// The room PutTwoDecimals may write: a sign, 16 digits, a point and two.
inline constexpr std::size_t kTwoDecimalsRoom = 24;
// FormatFixed(value, 2) written at `at`, and the end of it, for a finite
// value of magnitude below 2^51, the writer of every shown mass; nullptr,
// with nothing written, for any other value, which FormatFixed still takes.
// It rounds as the digits cut off in FormatFixedInto round, and lays the
// digits out two at a time. Every formula writes several of these texts,
// so it is inline.
inline char* PutTwoDecimals(Extended value, char* at) {
  constexpr int kMaxExponent = 50;  // value * 100 stays below 2^57
  constexpr int kMinExponent = -60;
  if (!value.IsFinite()) return nullptr;
  numbers_internal::FixedParts parts;
  if (!value.IsZero()) {
    const int exponent = value.Exponent();
    if (exponent > kMaxExponent || exponent < kMinExponent) return nullptr;
    parts = numbers_internal::SplitFixed(value.Significand(), 63 - exponent, 100);
  }
  if (value.IsNegative()) *at++ = '-';
  // The integer part's digits, counted first, so that the text is laid out
  // back to front where it stands.
  char* const point = at + numbers_internal::DecimalDigitCount(parts.integer);
  numbers_internal::PutDecimalBefore(parts.integer, point);
  *point = '.';
  std::memcpy(point + 1, numbers_internal::kDigitPairs.data() + 2 * parts.units, 2);
  return point + 3;
}

// The room PutShownMass may write: two decimals of any stored value.
inline constexpr std::size_t kShownMassRoom = 64;
// FormatFixed(value, 2) written at `at`, and the end of it, for a stored
// value: the text of every shown mass, the g/mol field's and pondera-calc's
// alike. Every result line writes several, so the common case is inline.
char* PutShownMassBeyondTwoDecimals(Extended value, char* at);
inline char* PutShownMass(Extended value, char* at) {
  if (char* end = PutTwoDecimals(value, at)) return end;
  return PutShownMassBeyondTwoDecimals(value, at);
}

}  // namespace pondera
