// SPDX-License-Identifier: GPL-3.0-or-later
// Extended, the exact intermediate type: a binary floating-point number with
// a 64-bit significand and the x87 rounding, in our own code so that the
// results are the same on every compiler and target. Every product and sum
// of stored values is computed in it first (see core/numbers/storedreal.h).
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <type_traits>

#include "core/numbers/wide.h"

namespace pondera {

// A binary floating-point number with a 64-bit significand, rounded to
// nearest with ties to even after every operation: the results are bit for
// bit those of the x87 extended format at its default precision. The
// exponent range is the x87 one for normal numbers (2^-16382 up to below
// 2^16384; beyond that the result is infinite). Below 2^-16382 the result is
// zero where x87 would keep a few bits in a denormal; every value the
// program stores or shows lies far inside the range, so that never changes
// a stored value or a shown digit. Infinities and NaN arise as on x87 (1/0,
// 0/0) and only ever end in FloatOverflowError or a written "INF"/"NAN".
class Extended {
 public:
  // The exponents of the smallest and largest finite magnitudes.
  static constexpr int kMinExponent = -16382;
  static constexpr int kMaxExponent = 16383;
  // Half a unit in the last place, as the `rest` of Round below counts it.
  static constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

  constexpr Extended() = default;

  // Integers convert exactly up to 64 bits, as on x87.
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) constexpr Extended(
      Integer value) {  // NOLINT: an integer is a number too
    if constexpr (std::is_signed_v<Integer>) {
      const bool negative = value < 0;
      const std::uint64_t bits = static_cast<std::uint64_t>(value);
      *this = FromMagnitude(negative, negative ? 0 - bits : bits);
    } else {
      *this = FromMagnitude(false, static_cast<std::uint64_t>(value));
    }
  }

  static constexpr Extended Infinity(bool negative) {
    Extended result;
    result.kind_ = Kind::kInfinite;
    result.negative_ = negative;
    return result;
  }
  static constexpr Extended NotANumber() {
    Extended result;
    result.kind_ = Kind::kNotANumber;
    return result;
  }
  // significand * 2^(exponent - 63), exactly; a significand below 2^63 is
  // normalised first, and an exponent outside the range gives infinity or 0.
  static constexpr Extended FromParts(bool negative, int exponent, std::uint64_t significand) {
    if (significand == 0) return Zero(negative);
    const int shift = std::countl_zero(significand);
    return Pack(negative, std::int64_t{exponent} - shift, significand << shift);
  }

  // Rounds (significand + rest / 2^64) * 2^(exponent - 63) to 64 bits, to
  // nearest with ties to even; the significand's top bit is set. The bits
  // of `rest` below its top one only matter as being zero or not.
  static constexpr Extended Round(bool negative, std::int64_t exponent, std::uint64_t significand,
                                  std::uint64_t rest) {
    if (rest > kHalf || (rest == kHalf && (significand & 1) != 0)) {
      if (++significand == 0) {
        significand = kHalf;
        ++exponent;
      }
    }
    return Pack(negative, exponent, significand);
  }

  constexpr bool IsNegative() const { return negative_; }
  constexpr bool IsZero() const { return kind_ == Kind::kZero; }
  constexpr bool IsFinite() const { return kind_ == Kind::kZero || kind_ == Kind::kFinite; }
  constexpr bool IsInfinite() const { return kind_ == Kind::kInfinite; }
  constexpr bool IsNan() const { return kind_ == Kind::kNotANumber; }
  // For a finite non-zero value: value = Significand() * 2^(Exponent() - 63),
  // with the top bit of Significand() set. Zero has significand 0.
  constexpr int Exponent() const { return exponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  // The nearest double, for diagnostics and plots; never used to compute.
  explicit operator double() const;

  constexpr Extended operator-() const {
    Extended result = *this;
    result.negative_ = !negative_;
    return result;
  }

  friend constexpr Extended operator*(Extended a, Extended b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ != Kind::kFinite || b.kind_ != Kind::kFinite) {
      if (a.IsNan() || b.IsNan()) return NotANumber();
      if (a.IsInfinite() || b.IsInfinite()) {
        return a.IsZero() || b.IsZero() ? NotANumber() : Infinity(negative);
      }
      return Zero(negative);
    }
    numbers_internal::Wide product = numbers_internal::Multiply(a.significand_, b.significand_);
    std::int64_t exponent = std::int64_t{a.exponent_} + b.exponent_;
    if (product.high >> 63) {
      ++exponent;
    } else {
      product.high = (product.high << 1) | (product.low >> 63);
      product.low <<= 1;
    }
    return Round(negative, exponent, product.high, product.low);
  }

  friend constexpr Extended operator/(Extended a, Extended b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ != Kind::kFinite || b.kind_ != Kind::kFinite) {
      if (a.IsNan() || b.IsNan()) return NotANumber();
      if (a.IsInfinite()) return b.IsInfinite() ? NotANumber() : Infinity(negative);
      if (b.IsInfinite()) return Zero(negative);
      if (b.IsZero()) return a.IsZero() ? NotANumber() : Infinity(negative);
      return Zero(negative);
    }
    // A quotient of the significands in [2^63, 2^64), and what is left.
    std::int64_t exponent = std::int64_t{a.exponent_} - b.exponent_;
    std::uint64_t high = a.significand_;
    std::uint64_t low = 0;
    if (a.significand_ >= b.significand_) {
      high = a.significand_ >> 1;
      low = a.significand_ << 63;
    } else {
      --exponent;
    }
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = numbers_internal::Divide(high, low, b.significand_, remainder);
    // The rest of the quotient as a fraction of one unit: its half bit, and
    // a low bit for anything below it.
    std::uint64_t rest = 0;
    if (remainder != 0) {
      const std::uint64_t to_divisor = b.significand_ - remainder;
      rest = remainder > to_divisor ? kHalf | 1 : remainder == to_divisor ? kHalf : 1;
    }
    return Round(negative, exponent, quotient, rest);
  }

  friend constexpr Extended operator+(Extended a, Extended b) { return Add(a, b); }
  friend constexpr Extended operator-(Extended a, Extended b) { return Add(a, -b); }
  constexpr Extended& operator+=(Extended other) { return *this = *this + other; }
  constexpr Extended& operator-=(Extended other) { return *this = *this - other; }
  constexpr Extended& operator*=(Extended other) { return *this = *this * other; }
  constexpr Extended& operator/=(Extended other) { return *this = *this / other; }

  // NaN is unordered and unequal to everything; -0 equals 0.
  friend constexpr std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNan() || b.IsNan()) return std::partial_ordering::unordered;
    if (a.IsZero() && b.IsZero()) return std::partial_ordering::equivalent;
    if (a.negative_ != b.negative_) {
      return a.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    const std::strong_ordering magnitude = CompareMagnitudes(a, b);
    if (magnitude == 0) return std::partial_ordering::equivalent;
    return (magnitude < 0) != a.negative_ ? std::partial_ordering::less
                                          : std::partial_ordering::greater;
  }
  friend constexpr bool operator==(Extended a, Extended b) {
    return (a <=> b) == std::partial_ordering::equivalent;
  }

  // Whether two values have the same bits: NaN matches NaN, and -0 does not
  // match 0.
  constexpr bool SameAs(Extended other) const {
    return kind_ == other.kind_ &&
           (IsNan() || (negative_ == other.negative_ && exponent_ == other.exponent_ &&
                        significand_ == other.significand_));
  }

 private:
  enum class Kind : std::uint8_t { kZero, kFinite, kInfinite, kNotANumber };

  static constexpr Extended Zero(bool negative) {
    Extended result;
    result.negative_ = negative;
    return result;
  }

  static constexpr Extended FromMagnitude(bool negative, std::uint64_t magnitude) {
    return FromParts(negative, 63, magnitude);
  }

  // A significand with its top bit set, exponent unchecked.
  static constexpr Extended Pack(bool negative, std::int64_t exponent, std::uint64_t significand) {
    if (exponent > kMaxExponent) return Infinity(negative);
    if (exponent < kMinExponent) return Zero(negative);
    Extended result;
    result.kind_ = Kind::kFinite;
    result.negative_ = negative;
    result.exponent_ = static_cast<std::int32_t>(exponent);
    result.significand_ = significand;
    return result;
  }

  static constexpr std::strong_ordering CompareMagnitudes(Extended a, Extended b) {
    if (a.kind_ != b.kind_) return a.kind_ <=> b.kind_;  // 0 < finite < infinity
    if (a.exponent_ != b.exponent_) return a.exponent_ <=> b.exponent_;
    return a.significand_ <=> b.significand_;
  }

  // The sum when a or b is zero, infinite or NaN.
  static constexpr Extended AddSpecial(Extended a, Extended b) {
    if (a.IsNan() || b.IsNan()) return NotANumber();
    if (a.IsInfinite()) return b.IsInfinite() && b.negative_ != a.negative_ ? NotANumber() : a;
    if (b.IsInfinite()) return b;
    if (a.IsZero() && b.IsZero()) return Zero(a.negative_ && b.negative_);
    return a.IsZero() ? b : a;
  }

  // A significand shifted right by `distance` bits as a 128-bit value;
  // bits shifted out of it leave a 1 in the lowest bit, which is all the
  // rounding needs.
  static constexpr numbers_internal::Wide Align(std::uint64_t significand, std::int64_t distance) {
    if (distance == 0) return {significand, 0};
    if (distance < 64) return {significand >> distance, significand << (64 - distance)};
    if (distance == 64) return {0, significand};
    if (distance < 128) {
      return {0, (significand >> (distance - 64)) |
                     static_cast<std::uint64_t>((significand << (128 - distance)) != 0)};
    }
    return {0, 1};
  }

  static constexpr Extended Add(Extended a, Extended b) {
    if (a.kind_ != Kind::kFinite || b.kind_ != Kind::kFinite) return AddSpecial(a, b);
    if (CompareMagnitudes(a, b) < 0) {
      const Extended larger = b;
      b = a;
      a = larger;
    }
    const numbers_internal::Wide aligned =
        Align(b.significand_, std::int64_t{a.exponent_} - b.exponent_);
    if (a.negative_ == b.negative_) return AddMagnitudes(a, aligned);
    return SubtractMagnitudes(a, aligned);
  }

  // |a| + b, b aligned to a and not larger, with a's sign.
  static constexpr Extended AddMagnitudes(Extended a, numbers_internal::Wide b) {
    std::int64_t exponent = a.exponent_;
    std::uint64_t high = a.significand_ + b.high;
    std::uint64_t low = b.low;
    if (high < b.high) {  // carried out: one more bit in front
      low = (high << 63) | (low >> 1) | (low & 1);
      high = kHalf | (high >> 1);
      ++exponent;
    }
    return Round(a.negative_, exponent, high, low);
  }

  // |a| - b, b aligned to a and not larger, with a's sign.
  static constexpr Extended SubtractMagnitudes(Extended a, numbers_internal::Wide b) {
    std::int64_t exponent = a.exponent_;
    std::uint64_t low = 0 - b.low;
    std::uint64_t high = a.significand_ - b.high - static_cast<std::uint64_t>(b.low != 0);
    if (high == 0 && low == 0) return Extended();  // x - x is +0
    if (high == 0) {
      high = low;
      low = 0;
      exponent -= 64;
    }
    const int shift = std::countl_zero(high);
    if (shift != 0) {
      high = (high << shift) | (low >> (64 - shift));
      low <<= shift;
      exponent -= shift;
    }
    return Round(a.negative_, exponent, high, low);
  }

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  Kind kind_ = Kind::kZero;
  bool negative_ = false;
  // The rest of the second word, named so that a copy moves whole words:
  // with two bytes of padding compilers copy the fourteen others in two
  // overlapping moves, and the next read of the value waits for both.
  [[maybe_unused]] std::uint16_t unused_ = 0;
};

// For test failure messages: the value in decimal with its bits.
void PrintTo(const Extended& value, std::ostream* out);

}  // namespace pondera
