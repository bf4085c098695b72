// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/fixedwriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "core/numbers/bignumber.h"
#include "core/numbers/decimaldigits.h"
#include "core/numbers/extended.h"

namespace pondera {

namespace {

using numbers_internal::BigNumber;

// Fraction bits that leave room for a multiplication by 10 in 64 bits.
constexpr int kMaxFastFractionBits = 60;

// The integer digits and the first `count` fraction digits of a finite
// non-negative value, cut off (not rounded), for the values the fast
// writer below cannot hold.
void ExactDigits(Extended magnitude, int count, std::string& integer, std::string& fraction) {
  fraction.clear();
  const std::int64_t shift = std::int64_t{magnitude.Exponent()} - 63;
  BigNumber value(magnitude.Significand());
  if (magnitude.IsZero() || shift >= 0) {
    value.ShiftLeft(magnitude.IsZero() ? 0 : shift);
    integer = value.ToDecimal();
    fraction.assign(static_cast<std::size_t>(count), '0');
    return;
  }
  const std::int64_t fraction_bits = -shift;
  integer = std::to_string(fraction_bits >= 64 ? 0 : magnitude.Significand() >> fraction_bits);
  if (fraction_bits <= kMaxFastFractionBits) {
    const std::uint64_t mask = (std::uint64_t{1} << fraction_bits) - 1;
    std::uint64_t rest = magnitude.Significand() & mask;
    for (int k = 0; k < count; ++k) {
      rest *= 10;
      fraction += static_cast<char>('0' + (rest >> fraction_bits));
      rest &= mask;
    }
    return;
  }
  value.KeepLowBits(fraction_bits);
  for (int k = 0; k < count; ++k) {
    value.MultiplyAdd(10, 0);
    fraction += static_cast<char>('0' + value.BitsAt(fraction_bits));
    value.KeepLowBits(fraction_bits);
  }
}

// Every digit of a finite non-zero magnitude: digits without leading or
// trailing zeros, and the power of ten of the first one.
void AllDigits(Extended magnitude, std::string& digits, int& decimal_exponent) {
  std::string integer;
  std::string fraction;
  const std::int64_t fraction_bits = 63 - std::int64_t{magnitude.Exponent()};
  // A binary fraction of b bits has exactly b decimal digits.
  ExactDigits(magnitude, fraction_bits > 0 ? static_cast<int>(fraction_bits) : 0, integer,
              fraction);
  if (integer != "0") {
    digits = integer + fraction;
    decimal_exponent = static_cast<int>(integer.size()) - 1;
  } else {
    const std::size_t zeros = fraction.find_first_not_of('0');
    digits = fraction.substr(zeros);
    decimal_exponent = -static_cast<int>(zeros) - 1;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Adds one unit in the last place to a text of decimal digits; returns true
// when the carry runs out of the left end.
bool IncrementDigits(std::string& digits) {
  for (std::size_t k = digits.size(); k-- > 0;) {
    if (digits[k] != '9') {
      ++digits[k];
      return false;
    }
    digits[k] = '0';
  }
  return true;
}

constexpr int kMaxFastDecimals = 40;
// Below 2^-60 (about 8.7e-19) every digit up to the 18th decimal is 0.
constexpr int kZeroDecimalsBelowTwoToTheMinus60 = 18;

// The text for the values whose integer part and fraction fit 64 bits,
// written at `at` (kFastRoom bytes at most), and its end; nullptr for the
// others.
constexpr std::size_t kFastRoom = 1 + 20 + 1 + kMaxFastDecimals;
char* PutFixedFast(bool negative, Extended magnitude, int decimals, char* at) {
  if (decimals > kMaxFastDecimals) return nullptr;
  // The integer part, and decimals + 1 fraction digits cut off; the last
  // one decides the rounding.
  const int wanted = decimals + 1;
  char fraction[kMaxFastDecimals + 1] = {};
  std::uint64_t integer = 0;
  std::uint64_t significand = magnitude.Significand();
  if (significand == 0) {
    std::fill_n(fraction, wanted, '0');
  } else {
    // magnitude = significand * 2^shift
    int shift = magnitude.Exponent() - 63;
    const int zeros = std::countr_zero(significand);
    significand >>= zeros;
    shift += zeros;
    const int bit_length = 64 - std::countl_zero(significand);
    if (shift >= 0 && bit_length + shift <= 64) {
      integer = significand << shift;
      std::fill_n(fraction, wanted, '0');
    } else if (shift < 0 && -shift <= kMaxFastFractionBits) {
      const int fraction_bits = -shift;
      const std::uint64_t mask = (std::uint64_t{1} << fraction_bits) - 1;
      integer = significand >> fraction_bits;
      std::uint64_t rest = significand & mask;
      for (int k = 0; k < wanted; ++k) {
        rest *= 10;
        fraction[k] = static_cast<char>('0' + (rest >> fraction_bits));
        rest &= mask;
      }
    } else if (shift < 0 && magnitude.Exponent() < -kMaxFastFractionBits &&
               wanted <= kZeroDecimalsBelowTwoToTheMinus60) {
      std::fill_n(fraction, wanted, '0');
    } else {
      return nullptr;
    }
  }

  // Half away from zero. A carry out of the fraction only happens with
  // fraction bits, where the integer part is below 2^60.
  bool carry = fraction[decimals] >= '5';
  for (int k = decimals - 1; carry && k >= 0; --k) {
    if (fraction[k] == '9') {
      fraction[k] = '0';
    } else {
      ++fraction[k];
      carry = false;
    }
  }
  if (carry) ++integer;

  // The integer part's digits, counted first, so that the text is laid
  // out where it stands.
  if (negative) *at++ = '-';
  char* const point = at + numbers_internal::DecimalDigitCount(integer);
  numbers_internal::PutDecimalBefore(integer, point);
  if (decimals == 0) return point;
  *point = '.';
  return std::copy_n(fraction, decimals, point + 1);
}

bool FormatFixedFast(bool negative, Extended magnitude, int decimals, std::string& text) {
  char out[kFastRoom];
  const char* const end = PutFixedFast(negative, magnitude, decimals, out);
  if (end == nullptr) return false;
  text.assign(out, static_cast<std::size_t>(end - out));
  return true;
}

// The digits rounded to `precision` significant digits (ties to even) and
// laid out as "%.<precision>g" lays them out.
std::string FormatGeneral(bool negative, const std::string& digits, int decimal_exponent,
                          int precision) {
  std::string kept = digits.substr(0, static_cast<std::size_t>(precision));
  if (digits.size() > kept.size()) {
    const char next = digits[kept.size()];
    const bool beyond = digits.find_first_not_of('0', kept.size() + 1) != std::string::npos;
    const bool up = next > '5' || (next == '5' && (beyond || (kept.back() - '0') % 2 == 1));
    if (up && IncrementDigits(kept)) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++decimal_exponent;
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  std::string text = negative ? "-" : "";
  if (decimal_exponent < -4 || decimal_exponent >= precision) {
    text += kept[0];
    if (kept.size() > 1) text += '.' + kept.substr(1);
    text += decimal_exponent < 0 ? "e-" : "e+";
    const int size = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
    if (size < 10) text += '0';
    text += std::to_string(size);
  } else if (decimal_exponent >= 0) {
    const std::size_t integer_digits = static_cast<std::size_t>(decimal_exponent) + 1;
    if (kept.size() <= integer_digits) {
      text += kept + std::string(integer_digits - kept.size(), '0');
    } else {
      text += kept.substr(0, integer_digits) + '.' + kept.substr(integer_digits);
    }
  } else {
    text += "0." + std::string(static_cast<std::size_t>(-decimal_exponent - 1), '0') + kept;
  }
  return text;
}

// Two decimals, the g/mol field's and every shown mass's, in a string.
bool FormatTwoDecimals(Extended value, std::string& text) {
  char out[kTwoDecimalsRoom];
  char* end = PutTwoDecimals(value, out);
  if (end == nullptr) return false;
  text.assign(out, static_cast<std::size_t>(end - out));
  return true;
}

}  // namespace

// Beyond 2^51, from a table of huge weights only.
char* PutShownMassBeyondTwoDecimals(Extended value, char* at) {
  std::string text;
  FormatFixedInto(value, 2, text);
  const std::size_t bytes = std::min(text.size(), kShownMassRoom);
  std::memcpy(at, text.data(), bytes);
  return at + bytes;
}

// The most decimals PutUnits writes: 10^18 and the units below it fit in
// 64 bits with room to spare.
constexpr int kMaxUnitDecimals = 18;

// FormatFixed(value, decimals) written at `at` for a finite value below
// 2^63 and above 2^-65, from 1 to kMaxUnitDecimals decimals, as
// PutTwoDecimals writes two (numbers_internal::SplitFixed). nullptr, with
// nothing written, for other values.
char* PutUnits(Extended value, int decimals, char* at) {
  if (decimals < 1 || decimals > kMaxUnitDecimals) return nullptr;
  const std::uint64_t scale = numbers_internal::kPowersOfTen[static_cast<std::size_t>(decimals)];
  numbers_internal::FixedParts parts;
  if (!value.IsZero()) {
    // The product of the fraction and the scale stays below 2^124.
    const int shift = 63 - value.Exponent();
    if (shift < 1 || shift > 127) return nullptr;
    parts = numbers_internal::SplitFixed(value.Significand(), shift, scale);
  }
  if (value.IsNegative()) *at++ = '-';
  char* const point = at + numbers_internal::DecimalDigitCount(parts.integer);
  numbers_internal::PutDecimalBefore(parts.integer, point);
  // The decimals with their leading zeros: the digits of scale + units,
  // whose first digit, a 1, the point then takes the place of.
  char* const end = point + 1 + decimals;
  numbers_internal::PutDecimalBefore(scale + parts.units, end);
  *point = '.';
  return end;
}

char* PutFixed(Extended value, int decimals, char* at) {
  if (decimals < 0 || decimals > kMaxPutDecimals || !value.IsFinite() ||
      (!value.IsZero() && value.Exponent() >= 64))
    return nullptr;
  if (decimals == 2) return PutShownMass(value, at);
  if (char* end = PutUnits(value, decimals, at)) return end;
  const bool negative = value.IsNegative();
  if (char* end = PutFixedFast(negative, negative ? -value : value, decimals, at)) return end;
  std::string text;
  FormatFixedInto(value, decimals, text);
  return std::copy(text.begin(), text.end(), at);
}

std::string FormatFixed(Extended value, int decimals) {
  std::string text;
  FormatFixedInto(value, decimals, text);
  return text;
}

void FormatFixedInto(Extended value, int decimals, std::string& text) {
  if (decimals < 0) decimals = 0;
  if (value.IsNan()) {
    text.assign("NAN");
    return;
  }
  if (value.IsInfinite()) {
    text.assign(value.IsNegative() ? "-INF" : "INF");
    return;
  }
  if (decimals == 2 && FormatTwoDecimals(value, text)) return;
  // Negative zero keeps its "-" too: "-0.00" is what a small negative value
  // writes, and reading that text back gives negative zero, which must write
  // the same text again.
  const bool negative = value.IsNegative();
  const Extended magnitude = negative ? -value : value;
  if (FormatFixedFast(negative, magnitude, decimals, text)) return;

  // The rest is written exactly: the integer part and decimals + 1 fraction
  // digits, cut off; the last one decides the rounding.
  std::string integer;
  std::string fraction;
  ExactDigits(magnitude, decimals + 1, integer, fraction);
  const bool round_up = fraction.back() >= '5';
  fraction.pop_back();
  if (round_up && IncrementDigits(fraction) && IncrementDigits(integer)) integer = "1" + integer;

  text.clear();
  if (negative) text += '-';
  text += integer;
  if (decimals > 0) {
    text += '.';
    text += fraction;
  }
}

void PrintTo(const Extended& value, std::ostream* out) {
  if (!value.IsFinite() || value.IsZero()) {
    *out << (value.IsNegative() && !value.IsNan() ? "-" : "")
         << (value.IsNan()        ? "NaN"
             : value.IsInfinite() ? "inf"
                                  : "0");
    return;
  }
  std::string digits;
  int decimal_exponent = 0;
  AllDigits(value.IsNegative() ? -value : value, digits, decimal_exponent);
  *out << FormatGeneral(value.IsNegative(), digits, decimal_exponent, 21) << " (0x" << std::hex
       << value.Significand() << std::dec << "p" << value.Exponent() << ")";
}

}  // namespace pondera
