// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/masses.h"

#include <string>

#include <gtest/gtest.h>

namespace pondera {
namespace {

// Checks exact masses and m/z values from the formula text to the printed digits. A formula is
// evaluated against the element table, AtomsOf turns the result into counted atoms, and
// ExactMassesOf or MassToChargeOf weighs those with the isotope table; an adduct is read
// separately and then applied to the atoms. Each stage hands on a reason text when it fails, so
// the tests compare reasons as well as values. Both tables are static, loaded once for the suite
// and only read afterwards.
class MassesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    elements_.LoadFile(PONDERA_PERIODIC_TXT);
    isotopes_.LoadFile(PONDERA_ISOTOPES_TXT);
  }

  // A formula that fails to evaluate is not stopped here: its reason travels on through AtomsOf
  // and comes out of ExactMassesOf.
  static FormulaAtoms Atoms(std::string_view formula) {
    return AtomsOf(Evaluate(formula, elements_), elements_);
  }
  static ExactMasses Masses(std::string_view formula) {
    return ExactMassesOf(Atoms(formula), isotopes_);
  }
  // The m/z text, or the reason.
  static std::string MzText(std::string_view formula, std::string_view adduct) {
    const AdductReading reading = ReadAdduct(adduct, elements_);
    // The adduct is read before the formula is evaluated, so when both are bad the adduct's reason
    // is the one returned.
    if (!reading.Read()) return reading.reason;
    const MassToCharge mz = MassToChargeOf(Atoms(formula), reading.adduct, isotopes_);
    return mz.HasValue() ? ExactMassText(mz.value) : mz.reason;
  }

  static ElementTable elements_;
  static IsotopeTable isotopes_;
};
ElementTable MassesTest::elements_;
IsotopeTable MassesTest::isotopes_;

// Reference values computed from the published isotope masses; caffeine's
// and glucose's are those mass spectrometry tables print.
TEST_F(MassesTest, MonoisotopicNominalAndMostAbundantMasses) {
  // The nominal mass adds up mass numbers and is not the rounded exact mass: insulin gives 257*12
  // + 383 + 65*14 + 77*16 + 6*32 = 5801, although its monoisotopic mass is near 5804. Charge
  // changes the exact masses only: Fe+++ is 55.934936 less three electrons of 0.000549, or
  // 55.933291, and stays at 56. For the carbon edge, 93 * 0.0107 = 0.995 keeps ninety-two atoms at
  // no 13C, while 94 * 0.0107 = 1.006 gives ninety-three atoms one.
  const struct {
    const char* name;
    const char* formula;
    const char* monoisotopic;
    std::uint64_t nominal;
    const char* most_abundant;
  } kCases[] = {
      {"caffeine", "C8H10N4O2", "194.080376", 194, "194.080376"},
      // Human insulin's published monoisotopic mass is 5803.6375.
      {"insulin", "C257H383N65O77S6", "5803.637650", 5801, "5805.644360"},
      {"groups count their atoms: toluene", "PhMe", "92.062600", 92, "92.062600"},
      {"an anion counts its electrons", "SO4^2-", "95.952827", 96, "95.952827"},
      {"a cation lacks them", "Fe+++", "55.933291", 56, "55.933291"},
      // 79Br81Br (2pq = 0.49996) is more probable than 79Br2 (p^2 = 0.257).
      {"bromine's mode mixes its isotopes", "Br2", "157.836675", 158, "159.834627"},
      // One 13C among a hundred carbons is likelier than none.
      {"a hundred carbons hold one 13C", "(C)100", "1200.000000", 1200, "1201.003355"},
      {"sixty hold none", "(C)60", "720.000000", 720, "720.000000"},
      // The edge, where (n + 1) p passes 1 for p = 0.0107 of 13C.
      {"ninety-two hold none", "(C)92", "1104.000000", 1104, "1104.000000"},
      {"ninety-three hold one", "(C)93", "1116.000000", 1116, "1117.003355"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExactMasses masses = Masses(c.formula);
    ASSERT_TRUE(masses.HasMasses()) << masses.reason;
    EXPECT_EQ(ExactMassText(masses.monoisotopic), c.monoisotopic);
    EXPECT_EQ(masses.nominal, c.nominal);
    EXPECT_EQ(ExactMassText(masses.most_abundant), c.most_abundant);
  }
}

// A labelled atom weighs its isotope's mass, in the molar mass as in the
// exact masses, and is left out of the spread of its element.
TEST_F(MassesTest, LabelledAtomsWeighTheirIsotope) {
  // With 35Cl at 0.7576 and 37Cl at 0.2424, three chlorines are all 35Cl with 0.435 against 0.417
  // for one 37Cl, so the mode of CDCl3 is its monoisotopic mass. With four it is 0.329 against
  // 0.422, and the two masses part.
  const struct {
    const char* formula;
    const char* molar_mass;
    const char* monoisotopic;
    std::uint64_t nominal;
    const char* most_abundant;
  } kCases[] = {
      {"CDCl3", "120.38", "118.920660", 119, "118.920660"},
      {"D2O", "20.03", "20.023118", 20, "20.023118"},
      {"[13C]O2", "45.00", "44.993184", 45, "44.993184"},
      // Four chlorines hold one 37Cl more often than none.
      {"[13C]Cl4", "154.82", "152.878766", 153, "154.875815"},
      {"¹³CO₂", "45.00", "44.993184", 45, "44.993184"},
      {"T2O", "22.03", "22.027013", 22, "22.027013"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.formula);
    // The isotope table goes in here as well, since the molar mass must also use the labelled
    // isotope's weight.
    const FormulaResult result = Evaluate(c.formula, elements_, isotopes_);
    EXPECT_EQ(MolarMassText(result), c.molar_mass);
    const ExactMasses masses = ExactMassesOf(AtomsOf(result, elements_), isotopes_);
    ASSERT_TRUE(masses.HasMasses()) << masses.reason;
    EXPECT_EQ(ExactMassText(masses.monoisotopic), c.monoisotopic);
    EXPECT_EQ(masses.nominal, c.nominal);
    EXPECT_EQ(ExactMassText(masses.most_abundant), c.most_abundant);
  }
  // Built by hand so that the label reaches ExactMassesOf without passing through Evaluate first.
  FormulaAtoms unknown;
  unknown.Add("C", 99, 1);
  EXPECT_EQ(ExactMassesOf(unknown, isotopes_).reason,
            "the isotope table has no 99C (mass numbers 9 to 22)");
}

TEST_F(MassesTest, AtomsOfOneKindAreAddedUp) {
  // Carbon and hydrogen are each written in two places, 3 + 1 hydrogens and 1 + 1 carbons, and
  // must come out as one entry per kind.
  const FormulaAtoms atoms = Atoms("CH3COOH");
  ASSERT_EQ(atoms.atoms.size(), 3u);
  EXPECT_EQ(atoms.atoms[0].Symbol(), "H");  // table order
  EXPECT_EQ(atoms.atoms[0].count, 4u);
  EXPECT_EQ(atoms.atoms[1].Symbol(), "C");
  EXPECT_EQ(atoms.atoms[1].count, 2u);
}

TEST_F(MassesTest, WhatHasNoExactMassSaysWhy) {
  // One element that cannot be resolved denies the whole formula its masses; the known hydrogens
  // of H2Ua give no partial sum.
  const struct {
    const char* name;
    const char* formula;
    const char* reason;
  } kCases[] = {
      {"a user row", "H2Ua", "the atoms of Ua (User defined) are not known, only its weight"},
      {"no natural isotope", "TcO4^-",
       "Tc has no isotope that occurs in nature: name one of its isotopes (mass numbers 91 to 106, "
       "108, 110)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ExactMasses masses = Masses(c.formula);
    EXPECT_FALSE(masses.HasMasses());
    EXPECT_EQ(masses.reason, c.reason);
  }
  // A formula without a molar mass keeps the reader's reason.
  EXPECT_EQ(Masses("Xx").reason, Evaluate("Xx", elements_).reason);
  const IsotopeTable missing;
  EXPECT_EQ(ExactMassesOf(Atoms("H2O"), missing).reason,
            "the isotope table could not be read: no isotope table was read");
}

TEST_F(MassesTest, MassToChargeOfAdducts) {
  // The electrons are counted before dividing by the charge: for [M+2H]2+ of caffeine, (194.080376
  // + 2*1.007825 - 2*0.000549) / 2 = 98.047464. In [M+H-H]1+ the atoms cancel and only the missing
  // electron is left, 194.079827.
  const struct {
    const char* formula;
    const char* adduct;
    const char* mz;
  } kCases[] = {
      {"C6H12O6", "[M+Na]+", "203.052609"},  // glucose
      {"C8H10N4O2", "[M+H]+", "195.087652"},    {"C8H10N4O2", "[M-H]-", "193.073099"},
      {"C8H10N4O2", "[M+2H]2+", "98.047464"},   {"C8H10N4O2", "[2M+H]+", "389.168028"},
      {"C8H10N4O2", "[M+NH4]+", "212.114201"},  {"C8H10N4O2", "[M+HCOO]-", "239.078578"},
      {"C8H10N4O2", "[M+Cl]-", "229.049777"},   {"C8H10N4O2", "[M+K]+", "233.043533"},
      {"C8H10N4O2", "[M+H-H]1+", "194.079827"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.formula) + " " + c.adduct);
    EXPECT_EQ(MzText(c.formula, c.adduct), c.mz);
  }
}

TEST_F(MassesTest, MassToChargeOfTheFormulasOwnCharge) {
  // Without an adduct the formula's own charge divides: 95.952827 / 2 = 47.976413, positive for an
  // anion too. A neutral formula has nothing to divide by, hence the reason below.
  const MassToCharge sulfate = MassToChargeOf(Atoms("SO4^2-"), isotopes_);
  ASSERT_TRUE(sulfate.HasValue()) << sulfate.reason;
  EXPECT_EQ(ExactMassText(sulfate.value), "47.976413");
  EXPECT_EQ(MassToChargeOf(Atoms("H2O"), isotopes_).reason,
            "the formula has no charge: write one, as in Na+ or SO4^2-, or an adduct");
}

TEST_F(MassesTest, AdductsThatCannotBeReadOrFormed) {
  // Reasons that open with "adduct" concern the adduct's text. The others depend on the formula it
  // is applied to: [M-Na]- is well formed, but water has no sodium to give up.
  const struct {
    const char* formula;
    const char* adduct;
    const char* reason;
  } kCases[] = {
      {"H2O", "M+H", "adduct \"M+H\": write an adduct as [M+H]+, [M-H]-, [2M+Na]+ or [M+2H]2+"},
      {"H2O", "[M+H]",
       "adduct \"[M+H]\": the charge after \"]\" ends in + or -, as in ]+ or ]2-: write an adduct "
       "as [M+H]+, [M-H]-, [2M+Na]+ or [M+2H]2+"},
      {"H2O", "[M+H]+x",
       "adduct \"[M+H]+x\": the charge after \"]\" ends in + or -, as in ]+ or ]2-: write an "
       "adduct "
       "as [M+H]+, [M-H]-, [2M+Na]+ or [M+2H]2+"},
      {"H2O", "[M+H]0+",
       "adduct \"[M+H]0+\": the charge after \"]\" is not a number from 1 to 99999"},
      {"H2O", "[M+]+",
       "adduct \"[M+]+\": a + or - is not followed by a formula: write an adduct as [M+H]+, "
       "[M-H]-, [2M+Na]+ or [M+2H]2+"},
      {"H2O", "[0M+H]+",
       "adduct \"[0M+H]+\": the number of molecules before M is not one from 1 to 99999"},
      {"H2O", "[X+H]+",
       "adduct \"[X+H]+\": an adduct names the molecule M: write an adduct as [M+H]+, [M-H]-, "
       "[2M+Na]+ or [M+2H]2+"},
      {"H2O", "[M+UaH2]+",
       "adduct \"[M+UaH2]+\": \"UaH2\": the atoms of Ua (User defined) are not known, only its "
       "weight"},
      {"H2O", "[M-Na]-", "[M-Na]- takes away more Na than the molecule holds"},
      {"H2", "[M-H2]+", "[M-H2]+ leaves no atoms"},
      {"Na+", "[M+H]+",
       "the formula carries a charge, and [M+H]+ is an adduct of a neutral molecule M"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.formula) + " " + c.adduct);
    EXPECT_EQ(MzText(c.formula, c.adduct), c.reason);
  }
  // A part's formula is read as any formula, so its reason is the reader's.
  EXPECT_NE(MzText("H2O", "[M+Xx]+").find("adduct \"[M+Xx]+\": \"Xx\": "), std::string::npos);
}

// An adduct's ion holds the atoms of the formula that writes it, with its
// charge, so that its isotope pattern is that formula's.
TEST_F(MassesTest, IonAtomsAreThoseOfTheIonWrittenOut) {
  // In the second case twice C6H12O6 is C12H24O12; adding Na and taking away H2O leaves
  // C12H22O11Na.
  const struct {
    const char* formula;
    const char* adduct;
    const char* ion;
  } kCases[] = {
      {"C8H10N4O2", "[M+H]+", "C8H11N4O2^+"},
      {"C6H12O6", "[2M+Na-H2O]+", "C12H22O11Na^+"},
      {"CH3COOH", "[M-H]-", "C2H3O2^-"},
      {"NaCl", "[M-Na]-", "Cl^-"},  // a kind taken away whole is left out
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.formula) + " " + c.adduct);
    const AdductReading reading = ReadAdduct(c.adduct, elements_);
    ASSERT_TRUE(reading.Read()) << reading.reason;
    EXPECT_EQ(IonAtomsOf(Atoms(c.formula), reading.adduct), Atoms(c.ion));
  }
  // A failed subtraction gives a reason and an empty atom list, never a partly changed one.
  const FormulaAtoms none = IonAtomsOf(Atoms("H2O"), ReadAdduct("[M-Na]-", elements_).adduct);
  EXPECT_EQ(none.reason, "[M-Na]- takes away more Na than the molecule holds");
  EXPECT_TRUE(none.atoms.empty());
}

TEST_F(MassesTest, LargeFormulasKeepEveryDigit) {
  // 99,999 carbons in one group: the sum stays exact to the last decimal.
  const ExactMasses masses = Masses("(C)99999(H)99999");
  // By hand: 99999 * 12 + 99999 * 1.00782503223 = 1199988 + 100781.495398, and the nominal mass is
  // 99999 * 13 = 1299987.
  ASSERT_TRUE(masses.HasMasses()) << masses.reason;
  EXPECT_EQ(ExactMassText(masses.monoisotopic), "1300769.495398");
  EXPECT_EQ(masses.nominal, 1299987u);
}

}  // namespace
}  // namespace pondera
