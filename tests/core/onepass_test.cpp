// SPDX-License-Identifier: GPL-3.0-or-later
// The molar mass summed in the pass that reads the formula, held to the full
// evaluation: where it gives a mass it is the full evaluation's, bit for bit,
// and where the full evaluation gives none, it gives none either.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/formula/formula.h"
#include "core/formula/masses.h"
#include "core/table/groupatoms.h"
#include "core/table/isotopetable.h"
#include "core/table/elementtable.h"
#include "tests/support/exampletable.h"

namespace pondera {
namespace {

class OnePassTest : public testing::Test {
 protected:
  void SetUp() override { table_.LoadFile(PONDERA_PERIODIC_TXT); }

  // The one pass's mass for `formula`, after checking it against the full
  // evaluation.
  std::optional<StoredReal> Summed(const std::string& formula) {
    const std::optional<StoredReal> summed = engine_.SummedMolarMass(formula, table_);
    const FormulaResult full = Evaluate(formula, table_);
    if (summed) {
      EXPECT_TRUE(full.HasMolarMass()) << formula;
      EXPECT_TRUE(Extended(*summed).SameAs(Extended(full.molar_mass)))
          << formula << ": " << FormatFixed(Extended(*summed), 2) << " against "
          << MolarMassText(full);
    }
    return summed;
  }

  ElementTable table_;
  FormulaEngine engine_;
};

// Formulas as users type them, each summed in the one pass.
TEST_F(OnePassTest, OrdinaryFormulasAreSummedAsTheyAreRead) {
  const char* const formulas[] = {
      "H2O",  "CuSO4.5H2O", "K4[Fe(CN)6]",   "Mg(NO3)2.6H2O",    "2H2O",      "SO4^2-",
      "Fe³⁺", "CoCl₂·6H₂O", "(CH3)3COH",     "C6H12O6 . 0.5H2O", "Ca3(PO4)2", "NH4^+",
      "C60",  "Ph3P",       "[Cu(NH3)4]SO4", "U(((H)2)3)4",      "H2O*HCl",   "CaSO4.½H2O",
  };
  for (const char* formula : formulas) {
    SCOPED_TRACE(formula);
    const std::optional<StoredReal> summed = Summed(formula);
    // A fraction as a coefficient is an error, which the full evaluation says.
    if (std::string(formula).find("½") != std::string::npos ||
        std::string(formula).find("0.5") != std::string::npos) {
      EXPECT_FALSE(summed);
    } else {
      EXPECT_TRUE(summed);
    }
  }
}

// What the one pass leaves to the full evaluation: every failure, a symbol
// listed twice, a mass below the minimum, groups nested deeper than its
// stack, counts too large for its shortcut.
TEST_F(OnePassTest, AnythingUnusualIsLeftToTheFullEvaluation) {
  const std::string deep = std::string(70, '(') + "H" + std::string(70, ')');
  const char* const formulas[] = {"",       "   ",     "Xx",
                                  "h2o",    "H2O)",    "(H2O",
                                  "NH4+",   "C100000", "((((H99)99999)99999)99999)99999",
                                  "2.5H2O", "e"};
  for (const char* formula : formulas) {
    SCOPED_TRACE(formula);
    EXPECT_FALSE(Summed(formula));
  }
  EXPECT_FALSE(Summed(deep));
  EXPECT_EQ(MolarMassText(Evaluate(deep, table_)), "1.01");
  // A symbol listed twice counts in both rows; a molar mass below 0.8 is
  // an error.
  const ElementTable table = ExampleTable("H  2 Heavy\r\nZr 0 Zero\r\n");
  EXPECT_FALSE(engine_.SummedMolarMass("H2", table));
  EXPECT_EQ(MolarMassText(Evaluate("H2", table)), "6.00");
  EXPECT_FALSE(engine_.SummedMolarMass("Zr", table));
  EXPECT_TRUE(engine_.SummedMolarMass("O", table));
}

// The rows counted in the one pass, held to the full evaluation's named
// rows and counts, and the exact masses made of them to the full path's
// atoms and masses, bit for bit. `counted` says whether the one pass takes
// the formula, `weighed` whether the rows give exact masses: a group or
// user row, or an element without natural isotopes, gives none.
void ExpectAtomsOfTheFullEvaluation(const std::string& formula, const ElementTable& table,
                                    const IsotopeTable& isotopes, bool counted, bool weighed) {
  SCOPED_TRACE(formula);
  FormulaEngine engine;
  SummedAtoms summed;
  ASSERT_EQ(engine.SumAtoms(formula, table, summed), counted);
  if (!counted) return;
  const FormulaResult full = Evaluate(formula, table, isotopes);
  ASSERT_TRUE(full.HasMolarMass());
  EXPECT_TRUE(Extended(summed.molar_mass).SameAs(Extended(full.molar_mass)));
  EXPECT_EQ(summed.charge, full.charge);
  std::vector<std::pair<int, AtomCount>> rows;
  for (const std::uint8_t row : full.NamedRows())
    if (full.counts[row] != 0) rows.emplace_back(row, full.counts[row]);
  ASSERT_EQ(summed.Rows().size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(summed.Rows()[i].row, rows[i].first);
    EXPECT_EQ(summed.Rows()[i].count, rows[i].second);
  }
  ExactMasses masses;
  ASSERT_EQ(ExactMassesOfRows(summed.Rows(), summed.charge, RowIsotopes(table, isotopes), masses),
            weighed);
  if (!weighed) return;
  const ExactMasses expected = ExactMassesOf(AtomsOf(full, table), isotopes);
  ASSERT_TRUE(expected.HasMasses());
  EXPECT_TRUE(masses.monoisotopic.SameAs(expected.monoisotopic));
  EXPECT_TRUE(masses.most_abundant.SameAs(expected.most_abundant));
  EXPECT_EQ(masses.nominal, expected.nominal);
}

TEST_F(OnePassTest, AtomsPerRowAreTheFullEvaluations) {
  IsotopeTable isotopes;
  isotopes.LoadFile(PONDERA_ISOTOPES_TXT);
  ASSERT_TRUE(isotopes.Loaded());
  const struct {
    const char* formula;
    bool counted;
    bool weighed;
  } cases[] = {
      // Brackets multiply what they hold, parts their coefficient, and the
      // rows come in table order, not in the order of the text.
      {"K4[Fe(CN)6]", true, true},
      {"2Mg(NO3)2.6H2O", true, true},
      {"((CH3)3C)2O.3(H2O)2", true, true},
      {"HOCH2CH2OH", true, true},
      {"H(O)0Cl", true, true},
      // A part's coefficient multiplies its charge.
      {"2Na+.3SO4^2-", true, true},
      {"Fe³⁺", true, true},
      // Large counts, whose most abundant isotopologue is not the
      // monoisotopic one.
      {"C1000", true, true},
      {"C99999H99999(N99999)99999", true, true},
      {"C257H383N65O77S6", true, true},
      // Rows whose atoms the full path knows otherwise: a group, and an
      // element without natural isotopes, which has a reason.
      {"Me2O", true, false},
      {"Tc2O7", true, false},
      // What only the full evaluation reads: labels, D and T, errors, and
      // atoms beyond the one pass's bound.
      {"D2O", false, false},
      {"[13C]O2", false, false},
      {"Xx", false, false},
      {"(H2O", false, false},
      {"((((H99)99999)99999)99999)99999", false, false},
  };
  for (const auto& c : cases)
    ExpectAtomsOfTheFullEvaluation(c.formula, table_, isotopes, c.counted, c.weighed);
  // A user row has no atoms; a symbol listed twice counts in both rows.
  ExpectAtomsOfTheFullEvaluation("UaH", ExampleTable("Ua 5 User\r\n"), isotopes, true, false);
  ExpectAtomsOfTheFullEvaluation("OH2", ExampleTable("H  2 Heavy\r\n"), isotopes, false, false);
}

// A running sum far above the weights added to it: the shortcut that adds
// a rounded product to the sum holds only while the exact sum fits 64 bits,
// and this formula reaches past that bound with the stored weights.
TEST_F(OnePassTest, LongSumsFarAboveTheirWeights) {
  const std::string formula = "Cr4{Ar22Sm{Ce1Kr₈₈}41777}01705Mo95Hg*Lu57SmAc24Cd71";
  ASSERT_TRUE(Summed(formula));
  EXPECT_EQ(FormatFixed(Extended(*Summed(formula)), 2), "535246610507.00");
  EXPECT_EQ(MolarMassText(Evaluate(formula, table_)), "535246610507.00");
}

// Random formulas of the shipped symbols, counts of every size, brackets,
// dots, coefficients and charges, and the slips users make.
TEST_F(OnePassTest, RandomFormulasSumAsTheFullEvaluationDoes) {
  std::mt19937_64 random(20270102);
  const char* const symbols[] = {"H", "C",  "N",  "O",  "Na", "Cl", "Fe", "Cu", "S",
                                 "U", "Kr", "Ce", "Me", "Ph", "Xx", "h",  "D"};
  const char* const others[] = {"(", ")",   "[",  "]", "{", "}",  ".", "·", "2", "+",
                                "-", "^2-", "²⁺", " ", "₂", "₈₈", "0", "e", "*"};
  auto number = [&]() -> std::string {
    switch (random() % 4) {
      case 0:
        return "";
      case 1:
        return std::to_string(random() % 10);
      case 2:
        return std::to_string(random() % 100);
      default:
        return std::to_string(random() % 100000);
    }
  };
  int summed = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string formula;
    const int parts = 1 + static_cast<int>(random() % 12);
    for (int p = 0; p < parts; ++p) {
      if (random() % 4 == 0) {
        formula += others[random() % std::size(others)];
      } else {
        formula += symbols[random() % std::size(symbols)];
      }
      formula += number();
    }
    try {
      if (Summed(formula)) ++summed;
    } catch (const FloatOverflowError&) {
      // Only the full evaluation raises it: the one pass leaves it there.
    }
    if (HasFailure()) break;
  }
  // The corpus reaches the one pass, and not only its failures.
  EXPECT_GT(summed, 1000);
}

}  // namespace
}  // namespace pondera
