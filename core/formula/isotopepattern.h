// SPDX-License-Identifier: GPL-3.0-or-later
// The isotope pattern a mass spectrometer shows for a formula: its
// isotopologues' peaks from IsoSpec++, fed with our isotope table's masses
// and abundances, until a chosen share of the probability is covered,
// merged to unit mass or to a resolving power and scaled so that the
// highest peak is 100. Time and memory stay bounded for any formula: where
// the fine structure would pass a cap on its peaks, or on the element
// configurations IsoSpec++ holds in memory, the pattern is worked out at
// unit mass directly, and past that a reason says why there is none. Built only
// where IsoSpec++ is found; elsewhere IsotopePatternAvailable() is false
// and every pattern is a reason. A function of its arguments: any number
// of threads may compute patterns at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/formula/masses.h"
#include "core/numbers/extended.h"
#include "core/table/isotopetable.h"

namespace pondera {

// Whether this build computes patterns.
bool IsotopePatternAvailable();

struct PatternOptions {
  // The share of the probability the fine-structure peaks cover.
  double coverage = 0.999;
  // 0 for unit mass: the peaks of each nominal mass merged into one.
  // Otherwise a resolving power m/dm: peaks closer than m/R merged.
  double resolving_power = 0;
  // The fine-structure peaks generated at most; beyond them the pattern is
  // worked out at unit mass without the fine structure.
  std::uint64_t peak_cap = kDefaultPeakCap;
  // The configurations of single elements' atoms that IsoSpec++ would hold
  // at most, as estimated before it starts; past them the pattern is
  // worked out at unit mass from the outset.
  double configuration_cap = kDefaultConfigurationCap;
  // Merged peaks below this share of the highest are left out.
  double smallest_intensity = 0.0001;

  // About 0.2 s of generation on a 2.5 GHz x86-64, and no memory of its
  // own: peaks are merged as they come.
  static constexpr std::uint64_t kDefaultPeakCap = 20'000'000;
  // IsoSpec++ keeps each element's likely configurations in memory, some
  // 180 bytes each, and their number grows with the atoms to the power of
  // half the element's isotopes less one: 40 tin atoms need 18 million
  // (3 GB), 400 would need far more than any machine has. A million keeps
  // it under 200 MB and 0.2 s; the estimate is high rather than low, so
  // usually far less.
  static constexpr double kDefaultConfigurationCap = 1'000'000;
};

struct PatternPeak {
  Extended mz;         // the intensity-weighted mean m/z of the merged peaks
  Extended intensity;  // the highest peak is 100
};

struct IsotopePattern {
  std::string reason;              // empty when `peaks` holds the pattern
  std::vector<PatternPeak> peaks;  // by m/z
  // The fine-structure peaks the pattern was made of, and the share of
  // the probability they cover; 0 and the whole distribution when it was
  // worked out at unit mass directly.
  std::uint64_t fine_peaks = 0;
  double covered = 0;
  // Worked out at unit mass without the fine structure, because the fine
  // structure would pass a cap, whatever resolution was asked for; and
  // why: "its fine structure has more than 20000000 peaks".
  bool coarser = false;
  std::string coarser_reason;

  bool HasPeaks() const { return reason.empty(); }
};

// The pattern of the formula's atoms, as m/z of its charge (as mass for a
// neutral formula), electrons counted.
IsotopePattern IsotopePatternOf(const FormulaAtoms& atoms, const IsotopeTable& isotopes,
                                const PatternOptions& options);

}  // namespace pondera
