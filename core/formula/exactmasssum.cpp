// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/exactmasssum.h"

#include <algorithm>
#include <array>
#include <vector>

namespace pondera::exact_mass {

namespace {

// The counts of each isotope in the most probable way of drawing `count`
// atoms from the natural composition: the mode of the multinomial
// distribution. It starts from count x abundance rounded down and moves
// one atom at a time from isotope i to j while that makes the draw more
// probable (p_j k_i > p_i (k_j + 1)); the distribution has one peak, so
// the first draw no move improves is the mode. Doubles only choose the
// draw here; its mass is summed exactly by the caller.
void ModeCounts(std::span<const NaturalIsotope> natural, AtomCount count,
                std::span<AtomCount> counts) {
  AtomCount placed = 0;
  for (std::size_t i = 0; i < natural.size(); ++i) {
    const double share = static_cast<double>(count) * natural[i].abundance;
    AtomCount k =
        share >= static_cast<double>(kMaxAtomCount) ? count : static_cast<AtomCount>(share);
    k = std::min(k, count - placed);
    counts[i] = k;
    placed += k;
  }
  // What rounding down left goes to the most abundant isotope first; the
  // moves below then put it where it belongs.
  counts[0] += count - placed;
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t i = 0; i < natural.size(); ++i) {
      for (std::size_t j = 0; j < natural.size(); ++j) {
        if (i == j || counts[i] == 0) continue;
        if (natural[j].abundance * static_cast<double>(counts[i]) >
            natural[i].abundance * (static_cast<double>(counts[j]) + 1)) {
          --counts[i];
          ++counts[j];
          moved = true;
        }
      }
    }
  }
}

// Room for the counts of an element's natural isotopes without an
// allocation: tin has the most, ten.
constexpr std::size_t kCountsInPlace = 16;

}  // namespace

// The mass of the most probable draw of `count` atoms of natural
// composition, into `mass`, when it is not every atom at the most abundant
// isotope; false when it is.
bool LikeliestDrawApart(std::span<const NaturalIsotope> natural, AtomCount count, Extended& mass) {
  std::array<AtomCount, kCountsInPlace> counts_in_place{};
  std::vector<AtomCount> more_counts;
  if (natural.size() > kCountsInPlace) more_counts.resize(natural.size());
  const std::span<AtomCount> counts =
      more_counts.empty() ? std::span<AtomCount>(counts_in_place.data(), natural.size())
                          : std::span<AtomCount>(more_counts);
  ModeCounts(natural, count, counts);
  if (counts[0] == count) return false;
  mass = Extended();
  for (std::size_t i = 0; i < natural.size(); ++i) {
    if (counts[i] != 0) mass += natural[i].mass * Extended(counts[i]);
  }
  return true;
}

}  // namespace pondera::exact_mass
