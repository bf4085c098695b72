// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/isotopepattern.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/numbers/fixedwriter.h"

namespace pondera {
namespace {

class IsotopePatternTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    elements_.LoadFile(PONDERA_PERIODIC_TXT);
    isotopes_.LoadFile(PONDERA_ISOTOPES_TXT);
  }
  static FormulaAtoms Atoms(std::string_view formula) {
    return AtomsOf(Evaluate(formula, elements_), elements_);
  }

  static ElementTable elements_;
  static IsotopeTable isotopes_;
};
ElementTable IsotopePatternTest::elements_;
IsotopeTable IsotopePatternTest::isotopes_;

#if defined(PONDERA_TEST_ISOTOPE_PATTERN)

struct UnitPeak {
  double probability = 0;
  double weighted_mass = 0;
};

// Every isotopologue of a small formula, one element at a time: each way of
// drawing the element's atoms from its natural isotopes, with its
// multinomial probability, summed by nucleon count. Independent of the
// pattern's code: no IsoSpec++, no bins, no pruning.
std::map<int, UnitPeak> EnumerateUnitMass(const FormulaAtoms& atoms, const IsotopeTable& table) {
  std::map<int, UnitPeak> total{{0, {1, 0}}};
  for (const FormulaAtom& atom : atoms.atoms) {
    std::vector<const Isotope*> natural;
    for (const Isotope& isotope : table.IsotopesOf(atom.Symbol()))
      if (isotope.has_abundance) natural.push_back(&isotope);
    // The draws of n atoms as counts per isotope, built atom by atom.
    std::map<std::vector<int>, double> draws{{std::vector<int>(natural.size(), 0), 1}};
    for (AtomCount n = 0; n < atom.count; ++n) {
      std::map<std::vector<int>, double> next;
      for (const auto& [counts, probability] : draws) {
        for (std::size_t i = 0; i < natural.size(); ++i) {
          std::vector<int> more = counts;
          ++more[i];
          next[more] += probability * static_cast<double>(natural[i]->abundance);
        }
      }
      draws = std::move(next);
    }
    std::map<int, UnitPeak> combined;
    for (const auto& [counts, probability] : draws) {
      int nucleons = 0;
      double mass = 0;
      for (std::size_t i = 0; i < natural.size(); ++i) {
        nucleons += counts[i] * natural[i]->mass_number;
        mass += counts[i] * static_cast<double>(natural[i]->mass);
      }
      for (const auto& [before, peak] : total) {
        UnitPeak& into = combined[before + nucleons];
        into.probability += peak.probability * probability;
        into.weighted_mass +=
            peak.weighted_mass * probability + peak.probability * probability * mass;
      }
    }
    total = std::move(combined);
  }
  return total;
}

// The pattern at unit mass against the enumeration: the same peaks, each
// at the same mean mass and relative intensity.
void ExpectEnumeratedPattern(const IsotopePattern& pattern, const std::map<int, UnitPeak>& expected,
                             double smallest) {
  ASSERT_TRUE(pattern.HasPeaks()) << pattern.reason;
  double highest = 0;
  for (const auto& [nucleons, peak] : expected) highest = std::max(highest, peak.probability);
  std::vector<std::pair<double, double>> kept;  // mass, intensity
  for (const auto& [nucleons, peak] : expected) {
    if (peak.probability >= highest * smallest)
      kept.emplace_back(peak.weighted_mass / peak.probability, peak.probability / highest * 100);
  }
  ASSERT_EQ(pattern.peaks.size(), kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE("peak " + std::to_string(i));
    // The isotopologues left out of a peak below 1 % shift its mean a little.
    EXPECT_NEAR(static_cast<double>(pattern.peaks[i].mz), kept[i].first,
                kept[i].second >= 1 ? 1e-6 : 1e-4);
    EXPECT_NEAR(static_cast<double>(pattern.peaks[i].intensity), kept[i].second, 1e-3);
  }
}

TEST_F(IsotopePatternTest, UnitMassPatternsMatchADirectEnumeration) {
  PatternOptions options;
  options.coverage = 0.9999999;
  options.smallest_intensity = 1e-5;
  for (const char* formula : {"Br2", "(C)60", "C8H10N4O2", "CH2Cl2", "SnCl4", "PhMe"}) {
    SCOPED_TRACE(formula);
    const FormulaAtoms atoms = Atoms(formula);
    const IsotopePattern pattern = IsotopePatternOf(atoms, isotopes_, options);
    EXPECT_FALSE(pattern.coarser);
    EXPECT_GE(pattern.covered, options.coverage);
    ExpectEnumeratedPattern(pattern, EnumerateUnitMass(atoms, isotopes_),
                            options.smallest_intensity);
  }
}

TEST_F(IsotopePatternTest, PastACapThePatternIsWorkedOutAtUnitMass) {
  const struct {
    const char* name;
    const char* formula;
    std::uint64_t peak_cap;
    double configuration_cap;
  } kCases[] = {
      {"more fine peaks than the cap", "C8H10N4O2", 10, PatternOptions::kDefaultConfigurationCap},
      {"more of tin's configurations than the cap", "SnCl4", PatternOptions::kDefaultPeakCap, 10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    PatternOptions options;
    options.coverage = 0.9999999;
    options.peak_cap = c.peak_cap;
    options.configuration_cap = c.configuration_cap;
    options.resolving_power = 100000;  // asked for, but past the cap
    options.smallest_intensity = 1e-5;
    const FormulaAtoms atoms = Atoms(c.formula);
    const IsotopePattern pattern = IsotopePatternOf(atoms, isotopes_, options);
    EXPECT_TRUE(pattern.coarser);
    ExpectEnumeratedPattern(pattern, EnumerateUnitMass(atoms, isotopes_),
                            options.smallest_intensity);
  }
}

TEST_F(IsotopePatternTest, AResolvingPowerSeparatesTheFineStructure) {
  // Glucose's M+1: 13C at 181.0667, 17O at 181.0676 and 2H at 181.0697,
  // apart by 0.0009 u, resolved from about 200,000 on.
  const FormulaAtoms glucose = Atoms("C6H12O6");
  const auto peaks_near = [&](double resolving_power, double mass) {
    PatternOptions options;
    options.resolving_power = resolving_power;
    options.smallest_intensity = 1e-4;
    const IsotopePattern pattern = IsotopePatternOf(glucose, isotopes_, options);
    EXPECT_TRUE(pattern.HasPeaks()) << pattern.reason;
    return std::count_if(pattern.peaks.begin(), pattern.peaks.end(), [&](const PatternPeak& peak) {
      return std::fabs(static_cast<double>(peak.mz) - mass) < 0.5;
    });
  };
  EXPECT_EQ(peaks_near(1000, 181.07), 1);
  EXPECT_EQ(peaks_near(1000000, 181.07), 3);
}

TEST_F(IsotopePatternTest, IonsAreShownAsMassToCharge) {
  const IsotopePattern pattern = IsotopePatternOf(Atoms("SO4^2-"), isotopes_, {});
  ASSERT_TRUE(pattern.HasPeaks()) << pattern.reason;
  // 32S16O4 and two electrons, over 2.
  EXPECT_EQ(ExactMassText(pattern.peaks.front().mz), "47.976413");
  EXPECT_EQ(FormatFixed(pattern.peaks.front().intensity, 2), "100.00");
}

TEST_F(IsotopePatternTest, LabelledAtomsAndSingleIsotopesGiveOnePeak) {
  FormulaAtoms atoms;
  atoms.Add("C", 13, 1);
  atoms.Add("F", kNaturalComposition, 4);
  const IsotopePattern pattern = IsotopePatternOf(atoms, isotopes_, {});
  ASSERT_EQ(pattern.peaks.size(), 1u);
  EXPECT_EQ(ExactMassText(pattern.peaks[0].mz),
            ExactMassText(ExactMassesOf(atoms, isotopes_).monoisotopic));
}

TEST_F(IsotopePatternTest, HugeFormulasGiveACoarserPatternOrAReason) {
  // A hundred thousand carbons and hydrogens: the fine structure at once.
  const IsotopePattern large = IsotopePatternOf(Atoms("C99999H99999"), isotopes_, {});
  ASSERT_TRUE(large.HasPeaks()) << large.reason;
  EXPECT_FALSE(large.coarser);
  // Ten thousand million atoms: past what IsoSpec++ counts, at unit mass.
  const IsotopePattern huge = IsotopePatternOf(Atoms("((C)99999)99999"), isotopes_, {});
  EXPECT_FALSE(huge.HasPeaks());
  EXPECT_EQ(huge.reason,
            "the formula is too large for an isotope pattern: its distribution of nucleons spans "
            "more than 4096 masses");
  // A million carbons: still the fine structure.
  const IsotopePattern million = IsotopePatternOf(Atoms("((C)99999)10"), isotopes_, {});
  ASSERT_TRUE(million.HasPeaks()) << million.reason;
  EXPECT_FALSE(million.coarser);
  // Forty tin atoms would have IsoSpec++ hold 18 million of their
  // configurations, a thousand each of five such elements and a hundred
  // thousand tin atoms far more: none of them is asked for the fine structure.
  const IsotopePattern tin = IsotopePatternOf(Atoms("Sn40"), isotopes_, {});
  ASSERT_TRUE(tin.HasPeaks()) << tin.reason;
  EXPECT_TRUE(tin.coarser);
  EXPECT_EQ(tin.coarser_reason,
            "its fine structure would have IsoSpec++ hold more than 1000000 configurations of one "
            "element's atoms");
  const IsotopePattern heavy =
      IsotopePatternOf(Atoms("Sn1000Xe1000Hg1000Mo1000Cd1000"), isotopes_, {});
  ASSERT_TRUE(heavy.HasPeaks()) << heavy.reason;
  EXPECT_TRUE(heavy.coarser);
  EXPECT_EQ(IsotopePatternOf(Atoms("Sn99999"), isotopes_, {}).reason, huge.reason);
}

TEST_F(IsotopePatternTest, WhatHasNoExactMassHasNoPattern) {
  EXPECT_EQ(IsotopePatternOf(Atoms("H2Ua"), isotopes_, {}).reason,
            "the atoms of Ua (User defined) are not known, only its weight");
}

#else

TEST_F(IsotopePatternTest, ABuildWithoutIsoSpecSaysSo) {
  EXPECT_FALSE(IsotopePatternAvailable());
  EXPECT_EQ(IsotopePatternOf(Atoms("H2O"), isotopes_, {}).reason,
            "isotope patterns are not available in this build (made without IsoSpec++)");
}

#endif

}  // namespace
}  // namespace pondera
