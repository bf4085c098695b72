// SPDX-License-Identifier: GPL-3.0-or-later
// The exact integers behind the decimal conversions that 64 or 128 bits
// cannot hold. Internal to the number reader and writers; nothing else
// computes with it.
#pragma once

#include <algorithm>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numbers/decimaldigits.h"

namespace pondera::numbers_internal {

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
    constexpr int kGroupDigits = 9;
    BigNumber rest = *this;
    std::vector<std::uint32_t> groups;  // of nine digits, the lowest first
    do {
      groups.push_back(rest.DivideSmall(kBillion));
    } while (!rest.IsZero());
    char group_text[kGroupDigits];
    std::string digits(group_text, PutDecimal(groups.back(), group_text));
    // Every group after the first has all nine digits, leading zeros too.
    for (std::size_t k = groups.size() - 1; k-- > 0;) {
      std::fill_n(group_text, kGroupDigits, '0');
      PutDecimalBefore(groups[k], group_text + kGroupDigits);
      digits.append(group_text, kGroupDigits);
    }
    return digits;
  }

 private:
  std::uint32_t Limb(std::size_t index) const { return index < limbs_.size() ? limbs_[index] : 0; }

  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

}  // namespace pondera::numbers_internal
