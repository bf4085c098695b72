// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/significantwriter.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

#include "core/numbers/fixedwriter.h"

namespace pondera {

namespace {

// The power of ten of the first digit of a finite magnitude above 0, found
// by comparison with exact powers of ten (or correctly rounded tenths);
// the writer below corrects the one case where rounding moves it.
int DecimalExponent(Extended magnitude) {
  int exponent = 0;
  Extended power = 1;
  const Extended ten = 10;
  if (magnitude >= power) {
    while (magnitude >= power * ten && (power * ten).IsFinite()) {
      power *= ten;
      ++exponent;
    }
    return exponent;
  }
  Extended scale = 1;  // 10^-exponent, exact while it fits 64 bits
  while (magnitude < Extended(1) / scale && exponent > -4930) {
    scale *= ten;
    --exponent;
  }
  return exponent;
}

std::size_t SignificantDigits(const std::string& text) {
  const std::size_t first = text.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  return static_cast<std::size_t>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(first),
                                                text.end(),
                                                [](char c) { return c >= '0' && c <= '9'; }));
}

}  // namespace

std::string FormatSignificant(Extended value, int digits) {
  assert(digits >= 1 && digits <= 18);
  if (!value.IsFinite()) return FormatFixed(value, 0);
  if (value.IsZero()) return FormatFixed(value, digits - 1);
  const Extended magnitude = value.IsNegative() ? -value : value;
  int decimals = std::max(0, digits - 1 - DecimalExponent(magnitude));
  std::string text = FormatFixed(value, decimals);
  // Rounding up to the next power of ten (9.9996 to four digits) gives one
  // digit too many: one decimal fewer writes it ("10.00").
  if (decimals > 0 && SignificantDigits(text) > static_cast<std::size_t>(digits)) {
    text = FormatFixed(value, --decimals);
  }
  return text;
}

}  // namespace pondera
