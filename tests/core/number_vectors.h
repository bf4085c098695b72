// SPDX-License-Identifier: GPL-3.0-or-later
// Test vectors for the exact arithmetic: one operation or conversion per
// line with the answer the x87 80-bit format gives, so that a target without
// that format checks the same answers. Values are written as the 20 hex
// digits of the x87 bit pattern (sign and exponent, then the significand).
//
//   mul|div|add|sub A B R   R = A op B
//   cmp A B C               C is <, =, > or u (unordered)
//   int I R                 R = Extended(I), I a decimal int64
//   store A R|overflow      R = RoundToStored(A)
//   parse TEXT R            R = ParseNumber(TEXT).value
//   fixed A DECIMALS TEXT   TEXT = FormatFixed(A, DECIMALS)
//   shortest A TEXT         TEXT = FormatShortest(StoredReal(A))
#pragma once

#include <cstdint>
#include <string>

#include "core/numbers/numbers.h"

namespace pondera::vectors {

struct X87Bits {
  std::uint16_t sign_exponent = 0;
  std::uint64_t significand = 0;
};

constexpr int kX87Bias = 16383;

// The Extended value of an x87 bit pattern. Denormals have no Extended
// counterpart and read as zero; vectors never hold them.
inline Extended FromX87Bits(X87Bits bits) {
  const bool negative = (bits.sign_exponent & 0x8000) != 0;
  const int exponent = bits.sign_exponent & 0x7fff;
  if (exponent == 0x7fff) {
    if ((bits.significand << 1) == 0) return Extended::Infinity(negative);
    return Extended::NotANumber();
  }
  if (exponent == 0) return negative ? -Extended() : Extended();
  return Extended::FromParts(negative, exponent - kX87Bias, bits.significand);
}

inline X87Bits ToX87Bits(Extended value) {
  const std::uint16_t sign = value.IsNegative() ? 0x8000 : 0;
  if (value.IsNan()) return {0xffff, 0xc000000000000000u};
  if (value.IsInfinite()) return {static_cast<std::uint16_t>(sign | 0x7fff), 0x8000000000000000u};
  if (value.IsZero()) return {sign, 0};
  return {static_cast<std::uint16_t>(sign | (value.Exponent() + kX87Bias)), value.Significand()};
}

std::string HexOf(X87Bits bits);

// Checks one vector line against Extended and the number helpers; returns
// an empty text when it holds, else what differs.
std::string CheckVectorLine(const std::string& line);

}  // namespace pondera::vectors
