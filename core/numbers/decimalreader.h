// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of decimal numbers (ParseNumber), for the element table and
// the quantity fields, and DecimalConstant for the constants in the code.
// Both round the decimal value correctly to the nearest Extended value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/numbers/extended.h"

namespace pondera {

// The nearest Extended value to a short decimal constant written in the
// code ("0.8", "1e-9"): at most 19 significant digits and a power of ten
// from 10^-27 to 10^27, so one rounded multiplication or division gives it.
// Anything else does not compile in a constant expression.
constexpr Extended DecimalConstant(std::string_view text);

namespace numbers_internal {

// The digits of DecimalConstant's mantissa, from text[i] up to an exponent
// letter, as an integer; scale goes down by one for each digit after the
// point. Returns where the mantissa ends.
constexpr std::size_t ConstantMantissa(std::string_view text, std::size_t i, std::uint64_t& digits,
                                       int& scale) {
  int significant = 0;
  bool point = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    if (text[i] < '0' || text[i] > '9') throw "DecimalConstant: not a decimal number";
    if (digits != 0 || text[i] != '0') ++significant;
    if (significant > 19) throw "DecimalConstant: more than 19 significant digits";
    digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    scale -= point ? 1 : 0;
  }
  return i;
}

// The exponent after the letter at text[i], or 0 at the end of the text.
constexpr int ConstantExponent(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  bool negative = false;
  if (++i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int exponent = 0;
  for (; i < text.size(); ++i) exponent = exponent * 10 + (text[i] - '0');
  return negative ? -exponent : exponent;
}

}  // namespace numbers_internal

constexpr Extended DecimalConstant(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::uint64_t digits = 0;
  int scale = 0;
  i = numbers_internal::ConstantMantissa(text, i, digits, scale);
  scale += numbers_internal::ConstantExponent(text, i);
  if (scale < -27 || scale > 27) throw "DecimalConstant: power of ten out of range";
  Extended power = 1;
  for (int k = 0; k < (scale < 0 ? -scale : scale); ++k) power *= 10;
  const Extended value = scale < 0 ? Extended(digits) / power : Extended(digits) * power;
  return negative ? -value : value;
}

struct ParsedNumber {
  Extended value;
  bool accepted = false;
};

// Reads a decimal number: leading blanks (spaces only), an optional sign, a
// mantissa of digits with at most one ".", an optional exponent ("E" or "e",
// optional sign, digits), then the end of the text. "." is the decimal point
// whatever the locale; hex, "inf", "nan", commas and trailing blanks are
// rejected. A mantissa without digits (a lone ".") reads as 0. The value is
// the decimal rounded to the nearest 64-bit significand, ties to even, for
// any number of digits and any exponent.
ParsedNumber ParseNumber(std::string_view text);

}  // namespace pondera
