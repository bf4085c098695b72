// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace pondera {

namespace {

// A non-negative integer of any size, for the exact decimal conversions that
// 64 or 128 bits cannot hold: long mantissas, large powers of ten, the exact
// digits of a binary fraction.
class BigNumber {
 public:
  explicit BigNumber(std::uint64_t value = 0) {
    if (value != 0) limbs_.push_back(static_cast<std::uint32_t>(value));
    if (value >> 32 != 0) limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
  }

  bool IsZero() const { return limbs_.empty(); }

  std::int64_t BitLength() const {
    if (limbs_.empty()) return 0;
    return static_cast<std::int64_t>(limbs_.size()) * 32 - std::countl_zero(limbs_.back());
  }

  // this = this * factor + addend
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfFive(std::int64_t power) {
    constexpr std::uint32_t kFiveToThe13 = 1220703125;  // the largest power of 5 in 32 bits
    for (; power >= 13; power -= 13) MultiplyAdd(kFiveToThe13, 0);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 5;
    MultiplyAdd(rest, 0);
  }

  void ShiftLeft(std::int64_t bits) {
    if (limbs_.empty() || bits == 0) return;
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = static_cast<int>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs_) {
        const std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), whole, 0);
  }

  // Bits start to start + 63 as a 64-bit value; bits below 0 read as 0.
  std::uint64_t BitsAt(std::int64_t start) const {
    if (start < 0) return start <= -64 ? 0 : BitsAt(0) << -start;
    const std::size_t limb = static_cast<std::size_t>(start / 32);
    const int offset = static_cast<int>(start % 32);
    // Three limbs cover 64 bits at any offset.
    std::uint64_t low = Limb(limb) | (std::uint64_t{Limb(limb + 1)} << 32);
    const std::uint64_t high = Limb(limb + 2);
    return offset == 0 ? low : (low >> offset) | (high << (64 - offset));
  }

  bool AnyBitBelow(std::int64_t position) const {
    if (position <= 0) return false;
    const std::size_t whole = static_cast<std::size_t>(position / 32);
    for (std::size_t k = 0; k < whole && k < limbs_.size(); ++k) {
      if (limbs_[k] != 0) return true;
    }
    const int part = static_cast<int>(position % 32);
    return part != 0 && whole < limbs_.size() && (limbs_[whole] & ((1u << part) - 1)) != 0;
  }

  // this = this mod 2^bits
  void KeepLowBits(std::int64_t bits) {
    const std::size_t whole = static_cast<std::size_t>(bits / 32);
    const int part = static_cast<int>(bits % 32);
    if (whole >= limbs_.size()) return;
    limbs_.resize(whole + (part != 0));
    if (part != 0) limbs_[whole] &= (1u << part) - 1;
    Trim();
  }

  // this = this - other, where other is not larger.
  void Subtract(const BigNumber& other) {
    std::int64_t borrow = 0;
    for (std::size_t k = 0; k < limbs_.size(); ++k) {
      std::int64_t difference = std::int64_t{limbs_[k]} - borrow;
      if (k < other.limbs_.size()) difference -= other.limbs_[k];
      borrow = difference < 0;
      limbs_[k] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    Trim();
  }

  // this = this / divisor; returns the remainder.
  std::uint32_t DivideSmall(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t k = limbs_.size(); k-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[k];
      limbs_[k] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  friend std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
    for (std::size_t k = a.limbs_.size(); k-- > 0;) {
      if (a.limbs_[k] != b.limbs_[k]) return a.limbs_[k] <=> b.limbs_[k];
    }
    return std::strong_ordering::equal;
  }

  // The decimal digits, "0" for zero.
  std::string ToDecimal() const {
    constexpr std::uint32_t kBillion = 1000000000;
    BigNumber rest = *this;
    std::string digits;
    do {
      std::uint32_t group = rest.DivideSmall(kBillion);
      for (int k = 0; k < 9; ++k, group /= 10) digits += static_cast<char>('0' + group % 10);
    } while (!rest.IsZero());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::reverse(digits.begin(), digits.end());
    return digits;
  }

 private:
  std::uint32_t Limb(std::size_t index) const { return index < limbs_.size() ? limbs_[index] : 0; }

  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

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

}  // namespace

ParsedNumber ParseNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissa_start = i;
  // The mantissa's digits without leading and trailing zeros, as long as
  // they fit: `trailing_zeros` zeros stand behind them.
  std::uint64_t significand = 0;
  std::size_t significant = 0;
  std::size_t trailing_zeros = 0;
  std::size_t digits = 0;
  std::size_t fraction_digits = 0;
  bool dot = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++digits;
      fraction_digits += dot;
      if (c == '0') {
        ++trailing_zeros;
        continue;
      }
      if (significant > 0) {
        significant += trailing_zeros;
        for (; trailing_zeros > 0 && significant <= kDigitsOfAnyUint64; --trailing_zeros)
          significand *= 10;
      }
      trailing_zeros = 0;
      if (++significant <= kDigitsOfAnyUint64)
        significand = significand * 10 + static_cast<unsigned>(c - '0');
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      break;
    }
  }
  const std::size_t mantissa_end = i;
  if (digits == 0 && !dot) return {};
  bool exponent_negative = false;
  std::int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    std::size_t exponent_digits = 0;
    // Far beyond any finite value already; more digits change nothing.
    constexpr std::int64_t kExponentCap = 1000000;
    while (i < n && IsDigit(text[i])) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
      ++i;
      ++exponent_digits;
    }
    if (exponent_digits == 0) return {};
  }
  if (i != n) return {};
  if (significant == 0) return {negative ? -Extended() : Extended(), true};
  if (exponent_negative) exponent = -exponent;

  // Up to 19 significant digits and a power of ten up to 10^27 are both
  // exact, so one multiplication or division rounds the decimal value to
  // the nearest extended value.
  if (significant <= kDigitsOfAnyUint64) {
    const std::int64_t scale = exponent - static_cast<std::int64_t>(fraction_digits) +
                               static_cast<std::int64_t>(trailing_zeros);
    if (scale >= -kLargestExactPowerOfTen && scale <= kLargestExactPowerOfTen) {
      const Extended m = significand;
      const Extended value =
          scale >= 0 ? m * kPowersOfTen.values[scale] : m / kPowersOfTen.values[-scale];
      return {negative ? -value : value, true};
    }
  }

  // Every other number goes through exact integer arithmetic.
  std::string all_digits;
  all_digits.reserve(mantissa_end - mantissa_start);
  for (std::size_t k = mantissa_start; k < mantissa_end; ++k) {
    if (text[k] == '.' || (all_digits.empty() && text[k] == '0')) continue;
    all_digits += text[k];
  }
  return {DecimalToExtended(negative, std::move(all_digits),
                            exponent - static_cast<std::int64_t>(fraction_digits)),
          true};
}

namespace {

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
// built in place; false for the others.
bool FormatFixedFast(bool negative, Extended magnitude, int decimals, std::string& text) {
  if (decimals > kMaxFastDecimals) return false;
  // The integer part, and decimals + 1 fraction digits cut off; the last
  // one decides the rounding.
  const int wanted = decimals + 1;
  char fraction[kMaxFastDecimals + 1];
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
      return false;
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

  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer != 0);
  text.reserve(static_cast<std::size_t>(count + decimals + 2));
  if (negative) text += '-';
  while (count > 0) text += digits[--count];
  if (decimals > 0) {
    text += '.';
    text.append(fraction, static_cast<std::size_t>(decimals));
  }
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

}  // namespace

std::string FormatFixed(Extended value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (value.IsNan()) return "NAN";
  if (value.IsInfinite()) return value.IsNegative() ? "-INF" : "INF";
  // Negative zero keeps its "-" too: "-0.00" is what a small negative value
  // writes, and reading that text back gives negative zero, which must write
  // the same text again.
  const bool negative = value.IsNegative();
  const Extended magnitude = negative ? -value : value;
  std::string text;
  if (FormatFixedFast(negative, magnitude, decimals, text)) return text;

  // The rest is written exactly: the integer part and decimals + 1 fraction
  // digits, cut off; the last one decides the rounding.
  std::string integer;
  std::string fraction;
  ExactDigits(magnitude, decimals + 1, integer, fraction);
  const bool round_up = fraction.back() >= '5';
  fraction.pop_back();
  if (round_up && IncrementDigits(fraction) && IncrementDigits(integer)) integer = "1" + integer;

  text.reserve(integer.size() + fraction.size() + 2);
  if (negative) text += '-';
  text += integer;
  if (decimals > 0) {
    text += '.';
    text += fraction;
  }
  return text;
}

namespace {

// The exact scaling behind FormatShortest. A stored value and the bounds of
// the texts that read back to it are integers times a power of two; over a
// power of ten that leaves about 17 digits before the point, they compare
// as 64-bit integers, so no candidate text is ever parsed back.

// An unsigned integer of up to 192 bits, least significant limb first:
// enough for a 66-bit bound times 5^54, the largest scaling a stored value
// needs (for the values near 2^-128).
using Limbs = std::array<std::uint64_t, 3>;

constexpr int kLargestFivePower = 54;

// value = value * factor, the product within 192 bits.
constexpr void MultiplyLimbs(Limbs& value, std::uint64_t factor) {
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : value) {
    const numbers_internal::Wide product = numbers_internal::Multiply(limb, factor);
    limb = product.low + carry;
    carry = product.high + (limb < carry ? 1 : 0);
  }
}

// 5^0 to 5^54.
constexpr std::array<Limbs, kLargestFivePower + 1> kPowersOfFive = [] {
  std::array<Limbs, kLargestFivePower + 1> powers{};
  Limbs power = {1, 0, 0};
  for (Limbs& value : powers) {
    value = power;
    MultiplyLimbs(power, 5);
  }
  return powers;
}();

// 10^0 to 10^19, each exact in 64 bits.
constexpr std::array<std::uint64_t, 20> kPowersOfTenInteger = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& value : powers) {
    value = power;
    power *= 10;
  }
  return powers;
}();

// a * b, where b has 40 bits or fewer and the product fits 192 bits.
Limbs Times(const Limbs& a, std::uint64_t b) {
  Limbs product = a;
  MultiplyLimbs(product, b);
  return product;
}

Limbs Add(const Limbs& a, const Limbs& b) {
  Limbs sum{};
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k < sum.size(); ++k) {
    const std::uint64_t partial = a[k] + carry;
    carry = partial < carry ? 1 : 0;
    sum[k] = partial + b[k];
    carry += sum[k] < partial ? 1 : 0;
  }
  return sum;
}

Limbs Subtract(const Limbs& a, const Limbs& b) {
  Limbs difference{};
  std::uint64_t borrow = 0;
  for (std::size_t k = 0; k < difference.size(); ++k) {
    const std::uint64_t partial = a[k] - borrow;
    borrow = a[k] < borrow ? 1 : 0;
    difference[k] = partial - b[k];
    borrow += partial < b[k] ? 1 : 0;
  }
  return difference;
}

Limbs ShiftLeft(const Limbs& value, int bits) {
  if (bits == 0) return value;
  return {value[0] << bits, (value[1] << bits) | (value[0] >> (64 - bits)),
          (value[2] << bits) | (value[1] >> (64 - bits))};
}

// An exactly scaled number: its integer part, and whether nothing is left
// behind the point.
struct ScaledValue {
  std::uint64_t whole = 0;
  bool exact = true;
};

// value / 2^bits: the integer part must fit 64 bits.
ScaledValue ShiftRight(const Limbs& value, int bits) {
  if (bits <= 0) return {value[0] << -bits, true};
  const std::size_t limb = static_cast<std::size_t>(bits / 64);
  const int offset = bits % 64;
  ScaledValue result;
  result.whole = value[limb] >> offset;
  if (offset != 0 && limb + 1 < value.size()) result.whole |= value[limb + 1] << (64 - offset);
  bool rest = offset != 0 && (value[limb] << (64 - offset)) != 0;
  for (std::size_t k = 0; k < limb; ++k) rest = rest || value[k] != 0;
  result.exact = !rest;
  return result;
}

// value / divisor (at most 64 bits) / 2^bits.
ScaledValue DivideAndShift(Limbs value, std::uint64_t divisor, int bits) {
  std::uint64_t remainder = 0;
  for (std::size_t k = value.size(); k-- > 0;)
    value[k] = numbers_internal::Divide(remainder, value[k], divisor, remainder);
  ScaledValue result = ShiftRight(value, bits);
  result.exact = result.exact && remainder == 0;
  return result;
}

// The value of a stored magnitude and the bounds of the texts that read
// back to it, scaled.
struct ScaledBounds {
  ScaledValue value;
  ScaledValue lower;  // the least that reads back
  ScaledValue upper;  // the least above them that does not
};

// m * 2^(exponent - 39), and its bounds, over 10^decimal_shift. Every text
// whose value x lies in [lower, upper) reads back to the stored value:
// ParseNumber rounds x to 64 bits (ties to even), and the store rounds that
// to 40 bits (halves away from zero). In units of 2^(exponent - 65):
//   value = m * 2^26
//   upper = m * 2^26 + 2^25 - 2   (half a stored unit up, less half a
//                                  64-bit unit, which would round to it)
//   lower = m * 2^26 - 2^25 - 2   (half a stored unit down, less half a
//                                  64-bit unit, which rounds to it)
// and, at a power of two, where the units below are half as large,
//   lower = m * 2^26 - 2^24 - 1.
// The largest stored value takes the same upper bound: what rounds up from
// there overflows the store.
ScaledBounds ScaleStored(std::uint64_t m, int exponent, int decimal_shift) {
  const bool power_of_two = m == std::uint64_t{1} << 39;
  const std::uint64_t below =
      power_of_two ? (std::uint64_t{1} << 24) + 1 : (std::uint64_t{1} << 25) + 2;
  const std::uint64_t above = (std::uint64_t{1} << 25) - 2;
  // Over 10^decimal_shift = times 5^-decimal_shift and 2^-decimal_shift.
  const int twos = exponent - 65 - decimal_shift;
  if (decimal_shift <= 0) {
    const Limbs& fives = kPowersOfFive[static_cast<std::size_t>(-decimal_shift)];
    const Limbs value = ShiftLeft(Times(fives, m), 26);
    return {ShiftRight(value, -twos), ShiftRight(Subtract(value, Times(fives, below)), -twos),
            ShiftRight(Add(value, Times(fives, above)), -twos)};
  }
  // The large values: 2^twos times the bounds, over 5^decimal_shift.
  const std::uint64_t divisor = kPowersOfFive[static_cast<std::size_t>(decimal_shift)][0];
  const int left = twos > 0 ? twos : 0;
  const Limbs value = ShiftLeft(Limbs{m, 0, 0}, 26);
  return {DivideAndShift(ShiftLeft(value, left), divisor, left - twos),
          DivideAndShift(ShiftLeft(Subtract(value, {below, 0, 0}), left), divisor, left - twos),
          DivideAndShift(ShiftLeft(Add(value, {above, 0, 0}), left), divisor, left - twos)};
}

// The power of ten of a magnitude in [2^exponent, 2^(exponent + 1)), or one
// less: exponent * log10(2) rounded down.
constexpr int DecimalExponentEstimate(int exponent) { return (exponent * 78913) >> 18; }

// The scaled value keeps 16 to 18 digits, more than any shortest text
// needs: 14 digits always lie within half a stored unit.
constexpr int kScaledDigits = 16;

// C's "%.<precision>g" layout of digits * 10^(decimal_exponent + 1 - size).
std::string LayOutGeneral(bool negative, const char* digits, int size, int decimal_exponent,
                          int precision) {
  char text[48];
  int length = 0;
  if (negative) text[length++] = '-';
  if (decimal_exponent < -4 || decimal_exponent >= precision) {
    text[length++] = digits[0];
    if (size > 1) {
      text[length++] = '.';
      for (int k = 1; k < size; ++k) text[length++] = digits[k];
    }
    text[length++] = 'e';
    text[length++] = decimal_exponent < 0 ? '-' : '+';
    const int magnitude = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
    text[length++] = static_cast<char>('0' + magnitude / 10);
    text[length++] = static_cast<char>('0' + magnitude % 10);
  } else if (decimal_exponent >= 0) {
    const int integer_digits = decimal_exponent + 1;
    for (int k = 0; k < integer_digits; ++k) text[length++] = k < size ? digits[k] : '0';
    if (size > integer_digits) {
      text[length++] = '.';
      for (int k = integer_digits; k < size; ++k) text[length++] = digits[k];
    }
  } else {
    text[length++] = '0';
    text[length++] = '.';
    for (int k = 0; k < -decimal_exponent - 1; ++k) text[length++] = '0';
    for (int k = 0; k < size; ++k) text[length++] = digits[k];
  }
  return std::string(text, static_cast<std::size_t>(length));
}

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int k = 0; k < 100; ++k) {
    pairs[static_cast<std::size_t>(2 * k)] = static_cast<char>('0' + k / 10);
    pairs[static_cast<std::size_t>(2 * k + 1)] = static_cast<char>('0' + k % 10);
  }
  return pairs;
}();

// The decimal digits of value, most significant first; returns how many.
// Eight digits at a time in 32 bits, which divides faster than 64 bits.
int WriteDigits(std::uint64_t value, char* digits) {
  constexpr std::uint32_t kHundredMillion = 100000000;
  char buffer[20];
  char* start = buffer + sizeof buffer;
  for (; value >= kHundredMillion; value /= kHundredMillion) {
    auto chunk = static_cast<std::uint32_t>(value % kHundredMillion);
    for (int k = 0; k < 4; ++k, chunk /= 100) {
      start -= 2;
      std::memcpy(start, &kDigitPairs[2 * (chunk % 100)], 2);
    }
  }
  auto rest = static_cast<std::uint32_t>(value);
  for (; rest >= 100; rest /= 100) {
    start -= 2;
    std::memcpy(start, &kDigitPairs[2 * (rest % 100)], 2);
  }
  if (rest >= 10) {
    start -= 2;
    std::memcpy(start, &kDigitPairs[2 * rest], 2);
  } else {
    *--start = static_cast<char>('0' + rest);
  }
  const int count = static_cast<int>(buffer + sizeof buffer - start);
  std::memcpy(digits, start, static_cast<std::size_t>(count));
  return count;
}

}  // namespace

std::string FormatShortest(StoredReal value) {
  const Extended stored = value.Value();
  if (stored.IsZero()) return "0";
  const int decimal_shift = DecimalExponentEstimate(stored.Exponent()) - kScaledDigits + 1;
  const ScaledBounds scaled =
      ScaleStored(stored.Significand() >> 24, stored.Exponent(), decimal_shift);

  char digits[20];
  const int count = WriteDigits(scaled.value.whole, digits);
  // Whether any digit from position k on, or the fraction behind them, is
  // not zero.
  bool nonzero_from[21];
  nonzero_from[count] = !scaled.value.exact;
  for (int k = count; k-- > 0;) nonzero_from[k] = nonzero_from[k + 1] || digits[k] != '0';

  // For each precision in turn, the value rounded to it (ties to even on the
  // exact digits) as a scaled integer; the first that lies within the bounds
  // gives the text. The loop always ends early: see kScaledDigits.
  // The integers within the bounds.
  const std::uint64_t least = scaled.lower.whole + (scaled.lower.exact ? 0 : 1);
  const std::uint64_t most = scaled.upper.whole - (scaled.upper.exact ? 1 : 0);
  std::uint64_t prefix = 0;
  std::uint64_t rounded = 0;
  int precision = 1;
  for (; precision < count; ++precision) {
    prefix = prefix * 10 + static_cast<std::uint64_t>(digits[precision - 1] - '0');
    // Written without branches: whether to round up is as good as random.
    const char next = digits[precision];
    const bool tie_up = nonzero_from[precision + 1] | ((prefix & 1) != 0);
    const bool up = (next > '5') | ((next == '5') & tie_up);
    rounded = prefix + static_cast<std::uint64_t>(up);
    const std::uint64_t candidate =
        rounded * kPowersOfTenInteger[static_cast<std::size_t>(count - precision)];
    if (candidate >= least && candidate <= most) break;
  }
  int decimal_exponent = decimal_shift + count - 1;
  char kept[20];
  int size = 1;
  if (rounded == kPowersOfTenInteger[static_cast<std::size_t>(precision)]) {
    ++decimal_exponent;  // 9.99 rounded up to 10.0
    kept[0] = '1';
  } else {
    size = WriteDigits(rounded, kept);
    while (size > 1 && kept[size - 1] == '0') --size;
  }
  return LayOutGeneral(stored.IsNegative(), kept, size, decimal_exponent, precision);
}

Extended::operator double() const {
  if (IsNan()) return std::numeric_limits<double>::quiet_NaN();
  double magnitude = IsInfinite() ? std::numeric_limits<double>::infinity() : 0.0;
  // One rounding to 53 bits, then an exact scaling.
  if (kind_ == Kind::kFinite)
    magnitude = std::ldexp(static_cast<double>(significand_), exponent_ - 63);
  return negative_ ? -magnitude : magnitude;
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
