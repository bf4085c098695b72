// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/storedsum.h"

namespace pondera {

std::uint64_t AddMultipleExtended(std::uint64_t sum, std::uint64_t weight, std::uint64_t n) {
  // RoundToStored raises FloatOverflowError from 2^127 up, so the exponent PackStored packs fits
  // its eight bits.
  return PackStored(RoundToStored(UnpackStored(weight) * Extended(n) + UnpackStored(sum)));
}

}  // namespace pondera
