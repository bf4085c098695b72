// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/extended.h"

#include <cmath>
#include <limits>

namespace pondera {

Extended::operator double() const {
  if (IsNan()) return std::numeric_limits<double>::quiet_NaN();
  double magnitude = IsInfinite() ? std::numeric_limits<double>::infinity() : 0.0;
  // One rounding to 53 bits, then an exact scaling.
  if (kind_ == Kind::kFinite)
    magnitude = std::ldexp(static_cast<double>(significand_), exponent_ - 63);
  return negative_ ? -magnitude : magnitude;
}

}  // namespace pondera
