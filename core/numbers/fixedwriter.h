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

// The room PutTwoDecimals may write: a sign, 16 digits, a point and two.
inline constexpr std::size_t kTwoDecimalsRoom = 24;
// FormatFixed(value, 2) written at `at`, and the end of it, for a finite
// value of magnitude below 2^51, the writer of every shown mass; nullptr,
// with nothing written, for any other value, which FormatFixed still takes.
// It rounds as the digits cut off in FormatFixedInto round. The integer
// part is the significand's top bits and the hundredths are worked out
// from the rest alone, so that the integer's digits need not wait for a
// division; the digits are laid out two at a time. Every formula writes
// several of these texts, so it is inline.
inline char* PutTwoDecimals(Extended value, char* at) {
  constexpr int kMaxExponent = 50;  // value * 100 stays below 2^57
  constexpr int kMinExponent = -60;
  if (!value.IsFinite()) return nullptr;
  std::uint64_t integer = 0;
  std::uint64_t cents = 0;
  if (!value.IsZero()) {
    const int exponent = value.Exponent();
    if (exponent > kMaxExponent || exponent < kMinExponent) return nullptr;
    // value = significand / 2^shift, shift from 13 to 123. With the integer
    // part i and the fraction f / 2^shift cut apart, floor(value * 100 + 1/2)
    // is i * 100 + floor((f * 100 + 2^(shift-1)) / 2^shift), the last term
    // at most 100: the hundredths, rounded half away from zero on the
    // exact value, without a division.
    const int shift = 63 - exponent;
    const std::uint64_t significand = value.Significand();
    std::uint64_t fraction = significand;
    if (shift < 64) {
      integer = significand >> shift;
      fraction = significand & ((std::uint64_t{1} << shift) - 1);
    }
    numbers_internal::Wide product = numbers_internal::Multiply(fraction, 100);
    if (shift > 64) {
      product.high += std::uint64_t{1} << (shift - 65);
    } else {
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      product.low += half;
      product.high += product.low < half ? 1 : 0;
    }
    cents = shift >= 64 ? product.high >> (shift - 64)
                        : product.low >> shift | product.high << (64 - shift);
    if (cents == 100) {
      ++integer;
      cents = 0;
    }
  }
  if (value.IsNegative()) *at++ = '-';
  // The integer part's digits, counted first, so that the text is laid out
  // back to front where it stands.
  char* const point = at + numbers_internal::DecimalDigitCount(integer);
  numbers_internal::PutDecimalBefore(integer, point);
  *point = '.';
  std::memcpy(point + 1, numbers_internal::kDigitPairs.data() + 2 * cents, 2);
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
