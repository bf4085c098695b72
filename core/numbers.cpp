// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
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

// Whether `candidate` rounds to `stored` in the stored format; a candidate
// that would overflow it does not.
bool StoresAs(Extended candidate, Extended stored) {
  if (!candidate.IsFinite()) return false;
  const Extended largest_stored = Extended::FromParts(false, 126, ~std::uint64_t{0} << 24);
  const Extended magnitude = candidate.IsNegative() ? -candidate : candidate;
  if (magnitude > largest_stored) {
    // Only a magnitude that rounds down to the largest one stores at all.
    const Extended half_unit_above =
        Extended::FromParts(false, 126, (~std::uint64_t{0} << 24) | (1u << 23));
    if (magnitude >= half_unit_above) return false;
  }
  return RoundToStored(candidate) == stored;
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

std::string FormatShortest(StoredReal value) {
  const Extended stored = value.Value();
  if (stored.IsZero()) return "0";
  std::string digits;
  int decimal_exponent = 0;
  AllDigits(stored.IsNegative() ? -stored : stored, digits, decimal_exponent);
  // 12 significant digits tell any two 40-bit values apart; the limit is
  // only a guard.
  constexpr int kMostDigits = 21;
  std::string text;
  for (int precision = 1; precision <= kMostDigits; ++precision) {
    text = FormatGeneral(stored.IsNegative(), digits, decimal_exponent, precision);
    const ParsedNumber back = ParseNumber(text);
    if (back.accepted && StoresAs(back.value, stored)) break;
  }
  return text;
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
