// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/shortestwriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/numbers/decimaldigits.h"

namespace pondera {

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

using numbers_internal::kPowersOfTen;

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

#if defined(PONDERA_MULTIPLY_INT128)
// ScaleStored below, in 128-bit integers where they hold it all: with at
// most 5^26 as the scaling, the values from about 1e-11 to 1e16, every molar
// mass among them. False, with nothing set, for the others.
bool ScaleStoredNarrow(std::uint64_t m, int exponent, int decimal_shift, ScaledBounds& scaled) {
  constexpr int kLargestNarrowFivePower = 26;  // 5^26 * 2^66 < 2^128
  using numbers_internal::Uint128;
  const int shift = 65 + decimal_shift - exponent;  // the division by 2^-twos
  if (decimal_shift > 0 || decimal_shift < -kLargestNarrowFivePower || shift <= 0 || shift >= 128) {
    return false;
  }
  const bool power_of_two = m == std::uint64_t{1} << 39;
  const std::uint64_t below =
      power_of_two ? (std::uint64_t{1} << 24) + 1 : (std::uint64_t{1} << 25) + 2;
  const std::uint64_t above = (std::uint64_t{1} << 25) - 2;
  const std::uint64_t fives = kPowersOfFive[static_cast<std::size_t>(-decimal_shift)][0];
  const Uint128 value = (static_cast<Uint128>(m) * fives) << 26;
  auto over = [shift](Uint128 x) {
    return ScaledValue{static_cast<std::uint64_t>(x >> shift), (x << (128 - shift)) == 0};
  };
  scaled = {over(value), over(value - static_cast<Uint128>(fives) * below),
            over(value + static_cast<Uint128>(fives) * above)};
  return true;
}
#endif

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
#if defined(PONDERA_MULTIPLY_INT128)
  ScaledBounds narrow;
  if (ScaleStoredNarrow(m, exponent, decimal_shift, narrow)) return narrow;
#endif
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

// digits[0] "." digits[1...] "e" sign and at least two exponent digits, at
// text; returns the end.
char* WriteExponentForm(const char* digits, int size, int decimal_exponent, char* text) {
  *text++ = digits[0];
  if (size > 1) {
    *text++ = '.';
    text = std::copy_n(digits + 1, size - 1, text);
  }
  *text++ = 'e';
  *text++ = decimal_exponent < 0 ? '-' : '+';
  const int magnitude = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
  *text++ = static_cast<char>('0' + magnitude / 10);  // a stored value's is below 100
  *text++ = static_cast<char>('0' + magnitude % 10);
  return text;
}

// C's "%.<precision>g" layout of digits * 10^(decimal_exponent + 1 - size).
char* LayOutGeneral(bool negative, const char* digits, int size, int decimal_exponent,
                    int precision, char* text) {
  char* end = text;
  if (negative) *end++ = '-';
  if (decimal_exponent < -4 || decimal_exponent >= precision) {
    end = WriteExponentForm(digits, size, decimal_exponent, end);
  } else if (decimal_exponent >= 0) {
    const int integer_digits = decimal_exponent + 1;
    if (size <= integer_digits) {
      end = std::copy_n(digits, size, end);
      end = std::fill_n(end, integer_digits - size, '0');
    } else {
      end = std::copy_n(digits, integer_digits, end);
      *end++ = '.';
      end = std::copy_n(digits + integer_digits, size - integer_digits, end);
    }
  } else {
    *end++ = '0';
    *end++ = '.';
    end = std::fill_n(end, -decimal_exponent - 1, '0');
    end = std::copy_n(digits, size, end);
  }
  return end;
}

// The decimal digits of value, most significant first, laid out at the end
// of `buffer`; returns where they start.
constexpr std::size_t kMostDigits = 20;
char* WriteDigits(std::uint64_t value, char (&buffer)[kMostDigits]) {
  return numbers_internal::PutDecimalBefore(value, buffer + sizeof buffer);
}

}  // namespace

std::string FormatShortest(StoredReal value) {
  char text[kShortestRoom];
  return std::string(text, PutShortest(value, text));
}

char* PutShortest(StoredReal value, char* at) {
  const Extended stored = value.Value();
  if (stored.IsZero()) {
    *at = '0';
    return at + 1;
  }
  const int decimal_shift = DecimalExponentEstimate(stored.Exponent()) - kScaledDigits + 1;
  const ScaledBounds scaled =
      ScaleStored(stored.Significand() >> 24, stored.Exponent(), decimal_shift);

  char digit_buffer[kMostDigits];
  const char* const digits = WriteDigits(scaled.value.whole, digit_buffer);
  const int count = static_cast<int>(digit_buffer + kMostDigits - digits);
  // Whether any digit from position k on, or the fraction behind them, is
  // not zero: whether k is at most the place of the last digit that is not.
  int last_nonzero = scaled.value.exact ? -1 : count;
  for (int k = count; k-- > 0 && last_nonzero < 0;) {
    if (digits[k] != '0') last_nonzero = k;
  }

  // For each precision in turn, the value rounded to it (ties to even on the
  // exact digits) as a scaled integer; the first that lies within the bounds
  // gives the text. The loop always ends early: see kScaledDigits. The
  // bounds as the least and the most integer that read back:
  const std::uint64_t least = scaled.lower.whole + (scaled.lower.exact ? 0 : 1);
  const std::uint64_t most = scaled.upper.whole - (scaled.upper.exact ? 1 : 0);
  std::uint64_t prefix = 0;
  std::uint64_t rounded = 0;
  int precision = 1;
  for (; precision < count; ++precision) {
    prefix = prefix * 10 + static_cast<std::uint64_t>(digits[precision - 1] - '0');
    // Written without branches: whether to round up is as good as random.
    const char next = digits[precision];
    const bool tie_up = (precision + 1 <= last_nonzero) | ((prefix & 1) != 0);
    const bool up = (next > '5') | ((next == '5') & tie_up);
    rounded = prefix + static_cast<std::uint64_t>(up);
    const std::uint64_t candidate =
        rounded * kPowersOfTen[static_cast<std::size_t>(count - precision)];
    if (candidate >= least && candidate <= most) break;
  }
  int decimal_exponent = decimal_shift + count - 1;
  char kept_buffer[kMostDigits];
  const char* kept = "1";
  int size = 1;
  if (rounded == kPowersOfTen[static_cast<std::size_t>(precision)]) {
    ++decimal_exponent;  // 9.99 rounded up to 10.0
  } else {
    kept = WriteDigits(rounded, kept_buffer);
    size = static_cast<int>(kept_buffer + kMostDigits - kept);
    while (size > 1 && kept[size - 1] == '0') --size;
  }
  return LayOutGeneral(stored.IsNegative(), kept, size, decimal_exponent, precision, at);
}

}  // namespace pondera
