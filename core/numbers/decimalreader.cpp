// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/decimalreader.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "core/numbers/bignumber.h"

namespace pondera {

namespace {

using numbers_internal::BigNumber;

// value * 2^binary_exponent, rounded to the nearest Extended value.
Extended RoundBigNumber(bool negative, const BigNumber& value, std::int64_t binary_exponent) {
  const std::int64_t length = value.BitLength();
  const std::uint64_t significand = value.BitsAt(length - 64);
  const std::uint64_t rest =
      value.BitsAt(length - 128) | static_cast<std::uint64_t>(value.AnyBitBelow(length - 128));
  return Extended::Round(negative, length - 1 + binary_exponent, significand, rest);
}

// Beyond these powers of ten every value is infinite or below the smallest
// Extended value (about 1.19e4932 and 3.36e-4932).
constexpr std::int64_t kLargestDecimalExponent = 4932;
constexpr std::int64_t kSmallestDecimalExponent = -4933;

// A half-way point between two neighbouring Extended values has at most
// about 11,500 significant decimal digits, so digits beyond these can only
// push the value off such a point: they count as one 1 digit behind.
constexpr std::size_t kMaxSignificantDigits = 12000;

// digits * 10^decimal_exponent, correctly rounded; `digits` are decimal
// digits without leading zeros, at least one of them not 0.
Extended DecimalToExtended(bool negative, std::string digits, std::int64_t decimal_exponent) {
  while (digits.back() == '0') {
    digits.pop_back();
    ++decimal_exponent;
  }
  if (digits.size() > kMaxSignificantDigits) {
    decimal_exponent += static_cast<std::int64_t>(digits.size() - kMaxSignificantDigits) - 1;
    digits.resize(kMaxSignificantDigits);
    digits += '1';
  }
  const std::int64_t count = static_cast<std::int64_t>(digits.size());
  if (count - 1 + decimal_exponent > kLargestDecimalExponent) return Extended::Infinity(negative);
  if (count + decimal_exponent < kSmallestDecimalExponent)
    return negative ? -Extended() : Extended();

  BigNumber numerator;
  std::size_t i = 0;
  for (; i + 9 <= digits.size(); i += 9) {
    std::uint32_t group = 0;
    for (std::size_t k = i; k < i + 9; ++k)
      group = group * 10 + static_cast<std::uint32_t>(digits[k] - '0');
    numerator.MultiplyAdd(1000000000, group);
  }
  for (; i < digits.size(); ++i)
    numerator.MultiplyAdd(10, static_cast<std::uint32_t>(digits[i] - '0'));

  if (decimal_exponent >= 0) {
    numerator.MultiplyByPowerOfFive(decimal_exponent);
    return RoundBigNumber(negative, numerator, decimal_exponent);
  }

  // numerator / (5^k * 2^k): scale the numerator by 2^shift so that the
  // quotient by 5^k has 65 or 66 bits, then divide one bit at a time.
  const std::int64_t power = -decimal_exponent;
  BigNumber denominator(1);
  denominator.MultiplyByPowerOfFive(power);
  const std::int64_t shift = 65 + denominator.BitLength() - numerator.BitLength();
  constexpr std::int64_t kQuotientBits = 66;
  const std::int64_t common = std::min(shift, kQuotientBits - 1);
  numerator.ShiftLeft(shift - common);
  denominator.ShiftLeft(kQuotientBits - 1 - common);
  std::uint64_t quotient_high = 0;
  std::uint64_t quotient_low = 0;
  for (int bit = 0; bit < kQuotientBits; ++bit) {
    quotient_high = (quotient_high << 1) | (quotient_low >> 63);
    quotient_low <<= 1;
    if (numerator >= denominator) {
      numerator.Subtract(denominator);
      quotient_low |= 1;
    }
    numerator.ShiftLeft(1);
  }
  const std::uint64_t inexact = numerator.IsZero() ? 0 : 1;
  // value = quotient * 2^-(shift + power), the quotient in [2^64, 2^66).
  const std::int64_t binary_exponent = -(shift + power);
  if (quotient_high >= 2) {
    return Extended::Round(negative, 65 + binary_exponent,
                           (quotient_high << 62) | (quotient_low >> 2),
                           (quotient_low << 62) | inexact);
  }
  return Extended::Round(negative, 64 + binary_exponent,
                         (quotient_high << 63) | (quotient_low >> 1),
                         (quotient_low << 63) | inexact);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 to 10^27: 5^27 still fits in 64 bits, so each is exact.
struct PowersOfTen {
  Extended values[28];
  constexpr PowersOfTen() : values() {
    Extended power = 1;
    for (Extended& value : values) {
      value = power;
      power *= 10;
    }
  }
};
constexpr PowersOfTen kPowersOfTen;
constexpr int kLargestExactPowerOfTen = 27;
constexpr std::size_t kDigitsOfAnyUint64 = 19;

// A decimal text taken apart by the scan, before any arithmetic.
struct DecimalParts {
  bool negative = false;
  std::string_view mantissa;  // its digits and at most one "."
  // The significant digits without trailing zeros, read as an integer while
  // there are at most 19 of them; trailing_zeros zeros stand behind them.
  std::uint64_t significand = 0;
  std::size_t significant = 0;
  std::size_t trailing_zeros = 0;
  std::size_t fraction_digits = 0;  // digits after the "."
  std::int64_t exponent = 0;
};

void AddDigit(char c, DecimalParts& parts) {
  if (c == '0') {
    ++parts.trailing_zeros;
    return;
  }
  if (parts.significant > 0) {
    parts.significant += parts.trailing_zeros;
    for (; parts.trailing_zeros > 0 && parts.significant <= kDigitsOfAnyUint64;
         --parts.trailing_zeros)
      parts.significand *= 10;
  }
  parts.trailing_zeros = 0;
  if (++parts.significant <= kDigitsOfAnyUint64)
    parts.significand = parts.significand * 10 + static_cast<unsigned>(c - '0');
}

// The mantissa from text[i] on; false when it has neither a digit nor a
// ".". i ends after it.
bool ScanMantissa(std::string_view text, std::size_t& i, DecimalParts& parts) {
  const std::size_t start = i;
  bool digits = false;
  bool dot = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      parts.fraction_digits += dot ? 1 : 0;
      AddDigit(c, parts);
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  parts.mantissa = text.substr(start, i - start);
  return digits || dot;
}

// The exponent at text[i], when one is there: "E" or "e", an optional sign
// and digits; false for a letter without digits. i ends after it.
bool ScanExponent(std::string_view text, std::size_t& i, std::int64_t& exponent) {
  if (i >= text.size() || (text[i] != 'E' && text[i] != 'e')) return true;
  ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Far beyond any finite value already; more digits change nothing.
  constexpr std::int64_t kExponentCap = 1000000;
  const std::size_t start = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
  }
  if (negative) exponent = -exponent;
  return i != start;
}

// The syntax: blanks, a sign, the mantissa, an exponent, the end.
bool ScanDecimal(std::string_view text, DecimalParts& parts) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') parts.negative = text[i++] == '-';
  return ScanMantissa(text, i, parts) && ScanExponent(text, i, parts.exponent) && i == text.size();
}

// The value of the parts, rounded to the nearest Extended value.
Extended ToExtended(const DecimalParts& parts) {
  if (parts.significant == 0) return parts.negative ? -Extended() : Extended();
  // Up to 19 significant digits and a power of ten up to 10^27 are both
  // exact, so one multiplication or division rounds the decimal value to
  // the nearest extended value.
  if (parts.significant <= kDigitsOfAnyUint64) {
    const std::int64_t scale = parts.exponent - static_cast<std::int64_t>(parts.fraction_digits) +
                               static_cast<std::int64_t>(parts.trailing_zeros);
    if (scale >= -kLargestExactPowerOfTen && scale <= kLargestExactPowerOfTen) {
      const Extended m = parts.significand;
      const Extended value =
          scale >= 0 ? m * kPowersOfTen.values[scale] : m / kPowersOfTen.values[-scale];
      return parts.negative ? -value : value;
    }
  }
  // Every other number goes through exact integer arithmetic.
  std::string all_digits;
  all_digits.reserve(parts.mantissa.size());
  for (const char c : parts.mantissa) {
    if (c == '.' || (all_digits.empty() && c == '0')) continue;
    all_digits += c;
  }
  return DecimalToExtended(parts.negative, std::move(all_digits),
                           parts.exponent - static_cast<std::int64_t>(parts.fraction_digits));
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  DecimalParts parts;
  if (!ScanDecimal(text, parts)) return {};
  return {ToExtended(parts), true};
}

}  // namespace pondera
