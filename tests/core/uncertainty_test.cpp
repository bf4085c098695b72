// SPDX-License-Identifier: GPL-3.0-or-later
// The standard atomic weights built into the program, the square root the
// uncertainty takes, and the uncertainty of a molar mass against sums done
// by hand.
#include <cmath>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/formula/formula.h"
#include "core/formula/uncertainty.h"
#include "core/numbers/squareroot.h"
#include "core/table/elementtable.h"
#include "tests/core/x87_reference.h"

namespace pondera {
namespace {

TEST(SquareRootTest, ExactRootsAndSpecialValues) {
  EXPECT_TRUE(SquareRoot(Extended(4)).SameAs(Extended(2)));
  EXPECT_TRUE(SquareRoot(Extended(1)).SameAs(Extended(1)));
  EXPECT_TRUE(SquareRoot(Extended(1) / Extended(4)).SameAs(Extended(1) / Extended(2)));
  EXPECT_TRUE(SquareRoot(Extended(152399025)).SameAs(Extended(12345)));
  // sqrt(2) to 64 bits: 0xB504F333F9DE6484.597D89B3... rounds down.
  EXPECT_TRUE(SquareRoot(Extended(2)).SameAs(Extended::FromParts(false, 0, 0xB504F333F9DE6484u)));
  EXPECT_TRUE(SquareRoot(Extended()).IsZero());
  EXPECT_TRUE(SquareRoot(-Extended(1)).IsNan());
  EXPECT_TRUE(SquareRoot(Extended::Infinity(false)).IsInfinite());
}

#ifdef PONDERA_HAVE_X87
// The hardware's square root is correctly rounded too: every bit agrees.
TEST(SquareRootTest, MatchesTheX87SquareRoot) {
  std::mt19937_64 random(29);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    const int exponent = static_cast<int>(random() % 2000) - 1000;
    const Extended value = Extended::FromParts(false, exponent, significand);
    const Extended expected = vectors::FromLongDouble(std::sqrt(vectors::ToLongDouble(value)));
    ASSERT_TRUE(SquareRoot(value).SameAs(expected)) << exponent << " " << significand;
  }
}
#endif

TEST(StandardWeightsTest, TheShippedTable) {
  EXPECT_EQ(StandardWeights().size(), 84u);
  int intervals = 0;
  for (const StandardWeight& weight : StandardWeights()) {
    intervals += weight.kind == WeightKind::kInterval ? 1 : 0;
  }
  EXPECT_EQ(intervals, 14);
  const StandardWeight* copper = FindStandardWeight("Cu");
  ASSERT_NE(copper, nullptr);
  EXPECT_EQ(copper->first, "63.546");
  EXPECT_EQ(copper->second, "0.003");
  const StandardWeight* lead = FindStandardWeight("Pb");
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->kind, WeightKind::kInterval);
  EXPECT_EQ(FindStandardWeight("Tc"), nullptr);
  EXPECT_EQ(FindStandardWeight("Me"), nullptr);
}

TEST(StandardWeightsTest, EveryShippedElementWeightFits) {
  ElementTable table;
  table.LoadFile(PONDERA_PERIODIC_TXT);
  int checked = 0;
  for (int row = 1; row <= table.RowCount(); ++row) {
    const ElementRecord& record = table.Row(row);
    std::string symbol = record.symbol;
    if (symbol.back() == ' ') symbol.pop_back();
    if (const StandardWeight* standard = FindStandardWeight(symbol); standard && !record.is_group) {
      EXPECT_TRUE(WeightFits(*standard, record.weight)) << symbol;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 84);
}

class MolarMassUncertaintyTest : public testing::Test {
 protected:
  void SetUp() override { table_.LoadFile(PONDERA_PERIODIC_TXT); }

  MolarMassUncertainty Of(const std::string& formula) {
    const FormulaResult result = Evaluate(formula, table_);
    EXPECT_TRUE(result.HasMolarMass()) << formula;
    return Uncertainty(result, table_);
  }

  ElementTable table_;
};

TEST_F(MolarMassUncertaintyTest, AgainstSumsByHand) {
  // u(H) = 0.000135 / sqrt(3), an interval's half-width; u(Cu) = 0.003 / 2,
  // IUPAC's expanded figure; and so on. The sums, by hand in double.
  const struct {
    const char* formula;
    double expected;
    const char* text;
  } cases[] = {
      {"H2O", 0.0002644491129374084, "0.00026"},
      {"C6H12O6", 0.0038101968453071373, "0.0038"},
      {"NaCl", 0.0031754264805594922, "0.0032"},  // Cl an interval, Na a value
      {"CuSO4.5H2O", 0.0055350820529912565, "0.0055"},
      // A group's atoms add to its elements' before squaring: MeOH is CH4O.
      {"MeOH", 0.0006900483074874845, "0.00069"},
      {"CH3OH", 0.0006900483074874845, "0.00069"},
      {"Pb", 0.5196152422706665, "0.52"},
      // The electron of a charge counts as exact.
      {"OH-", 0.0002273946642588238, "0.00023"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const MolarMassUncertainty u = Of(c.formula);
    ASSERT_TRUE(u.known);
    EXPECT_NEAR(static_cast<double>(Extended(u.standard)), c.expected, c.expected * 1e-9);
    EXPECT_EQ(UncertaintyText(u), c.text);
  }
  EXPECT_EQ(UncertaintyLine(Of("C6H12O6")),
            "Uncertainty: \xC2\xB1"
            "0.0038 g/mol");
}

TEST_F(MolarMassUncertaintyTest, UnknownIsNeverZero) {
  const struct {
    const char* formula;
    const char* line;
  } cases[] = {
      {"TcO4^-", "Uncertainty: unknown (Tc has no standard atomic weight)"},
      {"CH3Tc", "Uncertainty: unknown (Tc has no standard atomic weight)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const MolarMassUncertainty u = Of(c.formula);
    EXPECT_FALSE(u.known);
    EXPECT_EQ(UncertaintyText(u), "unknown");
    EXPECT_EQ(UncertaintyLine(u), c.line);
  }
}

TEST(MolarMassUncertaintyRowsTest, UserRowsChangedGroupsAndEditedWeights) {
  // A user row, a group whose weight was changed, and an element whose
  // weight no longer lies within its standard weight.
  ElementTable table;
  table.LoadBytes(
      "H  1.00794 Hydrogen\r\nC  12.0107 Carbon\r\nO  2 Oxygen\r\nMe 15.0 Methyl\r\n"
      "Ua 96.07 Sulfate\r\n");
  const struct {
    const char* formula;
    const char* line;
  } cases[] = {
      {"UaH", "Uncertainty: unknown (Ua has no atoms known)"},
      {"MeH", "Uncertainty: unknown (Me has no atoms known)"},
      {"H2O",
       "Uncertainty: unknown (the weight of O in the table lies outside its standard "
       "atomic weight)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table);
    ASSERT_TRUE(result.HasMolarMass());
    EXPECT_EQ(UncertaintyLine(Uncertainty(result, table)), c.line);
  }
  EXPECT_TRUE(Uncertainty(Evaluate("CH4", table), table).known);
}

}  // namespace
}  // namespace pondera
