// SPDX-License-Identifier: GPL-3.0-or-later
// Solutions at the bench: the worked cases checked by hand, every unit a
// field takes and the texts it refuses, the shown units, and the hydrate's
// anhydrous formula.
#include <string>

#include <gtest/gtest.h>

#include "core/commands/solutions.h"
#include "core/formula/formula.h"
#include "core/table/elementtable.h"

namespace pondera {
namespace {

// Checks solution arithmetic from typed text to shown text: ReadBenchField turns a field into a
// value in its base unit, a calculation combines such values with a molar mass, and a Format
// function writes the result to four significant digits. The fixture supplies the molar masses, so
// its table must be loaded before a formula is weighed. The BenchFieldTest cases need no table and
// test the reading and the formatting by themselves, refusals included. The last test splits the
// dotted water parts off a formula as text. Tables of cases drive most of this, with a trace
// naming the row that failed.
class SolutionsTest : public testing::Test {
 protected:
  // googletest builds a new fixture for each test, so the table is loaded again each time and no
  // test sees another's changes.
  void SetUp() override { table_.LoadFile(PONDERA_PERIODIC_TXT); }

  // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and so
  // cannot stand in a function that returns one. After a failure the caller still goes on with
  // whatever molar_mass holds; the streamed formula tells which one it was.
  StoredReal MassOf(const std::string& formula) {
    const FormulaResult result = Evaluate(formula, table_);
    EXPECT_TRUE(result.HasMolarMass()) << formula;
    return result.molar_mass;
  }

  // For fields that must be readable. The whole reading is returned so that the caller can choose:
  // AsConcentration() keeps the by-mass flag together with the number, while value alone serves
  // for a volume, a mass, a density or a percentage.
  static BenchReading Read(BenchQuantity quantity, const std::string& text) {
    BenchReading reading = ReadBenchField(quantity, text);
    EXPECT_TRUE(reading.Usable()) << text << ": " << reading.error;
    return reading;
  }

  ElementTable table_;
};

// The mass is concentration x volume x molar mass, divided by the purity: 0.025 mol x 249.685 is
// 6.242 g, and at 98 % it is 6.242125 / 0.98, or 6.370 g. A concentration by mass leaves the molar
// mass out: 10 mg/mL x 50 mL is 500 mg whatever the formula.
TEST_F(SolutionsTest, MassToWeighWorkedCases) {
  // 250 mL of 0.1 M copper sulfate is 0.025 mol: 249.685 and 159.6086 g/mol.
  const struct {
    // Where the middle dot is written as bytes, the literal is split before the 5. A hex escape
    // takes in as many hex digits as follow it, so \xB7 joined to 5H2O would swallow the 5.
    const char* formula;
    const char* concentration;
    const char* volume;
    // Empty stands for no purity given; "98" and "98 %" must give the same mass.
    const char* purity;
    const char* shown;
  } cases[] = {
      {"CuSO4\xC2\xB7"
       "5H2O",
       "0.1 M", "250 mL", "", "6.242 g"},
      {"CuSO4", "0.1 M", "250 mL", "", "3.990 g"},
      {"CuSO4\xC2\xB7"
       "5H2O",
       "0.1 M", "250 mL", "98 %", "6.370 g"},
      {"CuSO4", "0.1 M", "250 mL", "98 %", "4.072 g"},
      {"CuSO4.5H2O", "100 mM", "0.25 L", "98", "6.370 g"},
      {"NaCl", "1 mM", "5 \xC2\xB5L", "", "0.2922 \xC2\xB5g"},
      {"NaCl", "10 mg/mL", "50 mL", "", "500.0 mg"},
      {"NaCl", "0.9 % (w/v)", "1 L", "", "9.000 g"},
      {"NaCl", "5 M", "2 L", "", "584.4 g"},
      {"NaCl", "5 M", "20 L", "", "5.844 kg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " " + c.concentration + " " + c.volume);
    // Read directly and not through Read(), since a blank purity is a valid case here: its empty
    // flag selects 100 % in the call below.
    const BenchReading purity = ReadBenchField(BenchQuantity::kPurity, c.purity);
    const BenchResult mass =
        MassToWeigh(Read(BenchQuantity::kConcentration, c.concentration).AsConcentration(),
                    Read(BenchQuantity::kVolume, c.volume).value,
                    purity.empty ? StoredReal(Extended(100)) : purity.value, MassOf(c.formula));
    // Ends the test at the first row that fails, so a value that was not calculated is not
    // formatted.
    ASSERT_TRUE(mass.Ok()) << mass.error;
    EXPECT_EQ(FormatMass(mass.value), c.shown);
  }
}

// Chains two calculations, stock molarity and then the volume of stock to take, before the plain
// dilutions and the two refusals.
TEST_F(SolutionsTest, StockAndDilutionWorkedCases) {
  // 37 % HCl at 1.19 g/mL: 440.3 g in a litre over 36.46094 g/mol.
  const BenchResult molarity =
      StockMolarity(Read(BenchQuantity::kMassFraction, "37 %").value,
                    Read(BenchQuantity::kDensity, "1.19 g/mL").value, MassOf("HCl"));
  ASSERT_TRUE(molarity.Ok());
  EXPECT_EQ(FormatConcentration(molarity.value), "12.08 M");
  // The molarity goes in unrounded: 36.46094 / 440.3 is 0.082809 L, shown as 82.81 mL, whereas the
  // rounded 12.08 M would give 82.78 mL. The false marks it as molar, not by mass. With both
  // concentrations molar, no molar mass is needed and nullopt will do.
  const BenchResult take = StockVolume({molarity.value, false},
                                       Read(BenchQuantity::kConcentration, "1 M").AsConcentration(),
                                       Read(BenchQuantity::kVolume, "1 L").value, std::nullopt);
  ASSERT_TRUE(take.Ok());
  EXPECT_EQ(FormatVolume(take.value), "82.81 mL");

  // A 1:10 dilution, and one mixing a concentration by mass with a molar one.
  const struct {
    const char* stock;
    const char* target;
    const char* volume;
    const char* stock_volume;
  } dilutions[] = {
      {"1 M", "100 mM", "100 mL", "10.00 mL"},
      {"10 mg/mL", "1 g/L", "1 mL", "100.0 \xC2\xB5L"},
      {"58.44 g/L", "0.1 M", "10 mL", "1.000 mL"},
      {"2 M", "2 M", "5 mL", "5.000 mL"},
  };
  for (const auto& d : dilutions) {
    SCOPED_TRACE(std::string(d.stock) + " to " + d.target);
    // The molar mass matters to the row that mixes kinds: 58.44 g/L over 58.44276 g/mol is 0.99995
    // M, so 10 mL of 0.1 M takes 1.00005 mL, shown as 1.000 mL. Equal concentrations are allowed,
    // and 2 M to 2 M takes the full 5 mL.
    const BenchResult v1 =
        StockVolume(Read(BenchQuantity::kConcentration, d.stock).AsConcentration(),
                    Read(BenchQuantity::kConcentration, d.target).AsConcentration(),
                    Read(BenchQuantity::kVolume, d.volume).value, MassOf("NaCl"));
    ASSERT_TRUE(v1.Ok()) << v1.error;
    EXPECT_EQ(FormatVolume(v1.value), d.stock_volume);
  }
  // Both are molar, so they compare directly, and a target of 2 over a stock of 1 is refused with
  // an error text instead of a volume larger than the one wanted.
  const BenchResult up =
      StockVolume({StoredReal(Extended(1)), false}, {StoredReal(Extended(2)), false},
                  StoredReal(Extended(1)), std::nullopt);
  EXPECT_EQ(up.error, "the target concentration is above the stock's: diluting cannot reach it");
  // The numbers are equal and differ just in the by-mass flag, so they cannot be compared before
  // one is converted. Without a molar mass that must fail with its own message.
  const BenchResult no_formula =
      StockVolume({StoredReal(Extended(1)), false}, {StoredReal(Extended(1)), true},
                  StoredReal(Extended(1)), std::nullopt);
  EXPECT_EQ(no_formula.error, "a concentration by mass needs the formula's molar mass");
}

// The reverse of MassToWeigh, so here the purity multiplies: 1500 mg at 50 % is 0.75 g of glucose,
// which in 0.1 L makes 41.63 mM, half of what 1.5 g of pure substance gives.
TEST_F(SolutionsTest, ConcentrationMade) {
  const struct {
    const char* formula;
    const char* grams;
    const char* volume;
    const char* purity;
    const char* shown;
  } cases[] = {
      {"C6H12O6", "1.5 g", "100 mL", "", "83.26 mM"},
      {"C6H12O6", "1500 mg", "0.1 L", "50 %", "41.63 mM"},
      {"NaCl", "58.44276 g", "1 L", "", "1.000 M"},
      {"NaCl", "5 \xC2\xB5g", "1 L", "", "85.55 nM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grams);
    const BenchReading purity = ReadBenchField(BenchQuantity::kPurity, c.purity);
    const BenchResult made = ConcentrationMade(
        Read(BenchQuantity::kMass, c.grams).value, Read(BenchQuantity::kVolume, c.volume).value,
        purity.empty ? StoredReal(Extended(100)) : purity.value, MassOf(c.formula));
    ASSERT_TRUE(made.Ok());
    EXPECT_EQ(FormatConcentration(made.value), c.shown);
  }
}

// Every unit each field takes, with the value it stands for in the base unit.
TEST(BenchFieldTest, EveryUnit) {
  // Conversions worth following: 0.9 % (w/v) is 0.9 g in 100 mL, hence 9 g/L, and 1190 g/L is 1.19
  // g/mL. Spaces around the text or before the unit are optional, and both code points for mu are
  // taken.
  const struct {
    BenchQuantity quantity;
    const char* text;
    const char* base;  // the value in mol/L or g/L, L, g, % or g/mL
    // True for the rows in g/L. The flag is what tells 3 g/L from 3 mol/L once the unit is gone,
    // since the value is 3 in both.
    bool by_mass;
  } cases[] = {
      {BenchQuantity::kConcentration, "0.1 M", "0.1", false},
      {BenchQuantity::kConcentration, "0.1M", "0.1", false},
      {BenchQuantity::kConcentration, "  2 mM ", "0.002", false},
      {BenchQuantity::kConcentration, "5 uM", "0.000005", false},
      {BenchQuantity::kConcentration, "5 \xC2\xB5M", "0.000005", false},  // micro sign
      {BenchQuantity::kConcentration, "5 \xCE\xBCM", "0.000005", false},  // Greek mu
      {BenchQuantity::kConcentration, "7 nM", "7e-9", false},
      {BenchQuantity::kConcentration, "1 mol/L", "1", false},
      {BenchQuantity::kConcentration, "1 mol/l", "1", false},
      {BenchQuantity::kConcentration, "1 mmol/L", "0.001", false},
      {BenchQuantity::kConcentration, "1 \xC2\xB5mol/L", "0.000001", false},
      {BenchQuantity::kConcentration, "1 nmol/L", "1e-9", false},
      {BenchQuantity::kConcentration, "3 g/L", "3", true},
      {BenchQuantity::kConcentration, "3 mg/mL", "3", true},
      {BenchQuantity::kConcentration, "3 mg/ml", "3", true},
      {BenchQuantity::kConcentration, "3 mg/L", "0.003", true},
      {BenchQuantity::kConcentration, "0.9 % (w/v)", "9", true},
      {BenchQuantity::kConcentration, "0.9%w/v", "9", true},
      {BenchQuantity::kConcentration, "1e-3 M", "0.001", false},
      {BenchQuantity::kConcentration, "+.5 M", "0.5", false},
      {BenchQuantity::kVolume, "250 mL", "0.25", false},
      {BenchQuantity::kVolume, "250 ml", "0.25", false},
      {BenchQuantity::kVolume, "1 L", "1", false},
      {BenchQuantity::kVolume, "1 l", "1", false},
      {BenchQuantity::kVolume, "5 uL", "0.000005", false},
      {BenchQuantity::kVolume, "5 \xC2\xB5L", "0.000005", false},
      {BenchQuantity::kVolume, "5 \xC2\xB5l", "0.000005", false},
      {BenchQuantity::kMass, "2 kg", "2000", false},
      {BenchQuantity::kMass, "2 g", "2", false},
      {BenchQuantity::kMass, "2 mg", "0.002", false},
      {BenchQuantity::kMass, "2 \xC2\xB5g", "0.000002", false},
      {BenchQuantity::kPurity, "98 %", "98", false},
      {BenchQuantity::kPurity, "98", "98", false},
      {BenchQuantity::kPurity, "0.5 %", "0.5", false},
      {BenchQuantity::kPurity, "100%", "100", false},
      {BenchQuantity::kMassFraction, "37 %", "37", false},
      {BenchQuantity::kMassFraction, "37 % (w/w)", "37", false},
      {BenchQuantity::kMassFraction, "37 %w/w", "37", false},
      {BenchQuantity::kDensity, "1.19 g/mL", "1.19", false},
      {BenchQuantity::kDensity, "1.19 g/cm3", "1.19", false},
      {BenchQuantity::kDensity, "1.19 g/cm\xC2\xB3", "1.19", false},
      {BenchQuantity::kDensity, "1.19 kg/L", "1.19", false},
      {BenchQuantity::kDensity, "1190 g/L", "1.19", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const BenchReading reading = ReadBenchField(c.quantity, c.text);
    ASSERT_TRUE(reading.Usable()) << reading.error;
    // Compared exactly, without a tolerance: scaling 5 by the unit must land on the same stored
    // value as reading "0.000005" outright.
    EXPECT_EQ(reading.value, StoredReal(ParseNumber(c.base).value));
    EXPECT_EQ(reading.by_mass, c.by_mass);
  }
  // A blank field is reported as empty, which lets a caller put in a default, as the purity cases
  // do.
  EXPECT_TRUE(ReadBenchField(BenchQuantity::kVolume, "   ").empty);
  EXPECT_TRUE(ReadBenchField(BenchQuantity::kVolume, "").empty);
}

// A unit known for another quantity gets a different message from an unknown one: compare "250 mL"
// with "0.1 X" as a concentration. Case counts too, for "5 G" is refused as a mass although "ml"
// and "l" pass as volumes.
TEST(BenchFieldTest, RefusedTextsSayWhy) {
  const struct {
    BenchQuantity quantity;
    const char* text;
    const char* error;
  } cases[] = {
      {BenchQuantity::kConcentration, "0.1",
       "\"0.1\" needs a unit: M, mM, \xC2\xB5M, nM, mol/L, g/L, mg/mL, mg/L or % (w/v)"},
      {BenchQuantity::kConcentration, "0.1 X",
       "\"0.1 X\": \"X\" is not a unit of concentration; write M, mM, \xC2\xB5M, nM, mol/L, g/L, "
       "mg/mL, mg/L or % (w/v)"},
      {BenchQuantity::kConcentration, "250 mL",
       "\"250 mL\": mL is a unit of volume, not of concentration; write M, mM, \xC2\xB5M, nM, "
       "mol/L, g/L, mg/mL, mg/L or % (w/v)"},
      {BenchQuantity::kConcentration, "5 %",
       "\"5 %\": write % (w/v) for grams per 100 mL; a % by weight (w/w) is a liquid stock's, "
       "with its density"},
      {BenchQuantity::kConcentration, "0,1 M",
       "\"0,1 M\": write the decimal point as \".\": 0.1 M"},
      {BenchQuantity::kConcentration, "M", "\"M\" is not a number with a unit, such as 0.1 M"},
      {BenchQuantity::kConcentration, "abc", "\"abc\" is not a number with a unit, such as 0.1 M"},
      {BenchQuantity::kConcentration, ". M", "\". M\" is not a number with a unit, such as 0.1 M"},
      {BenchQuantity::kConcentration, "1e40 M", "\"1e40 M\" is too large"},
      {BenchQuantity::kVolume, "0 mL", "\"0 mL\": a volume must be above 0"},
      {BenchQuantity::kVolume, "-5 mL", "\"-5 mL\": a volume must be above 0"},
      {BenchQuantity::kVolume, "250", "\"250\" needs a unit: L, mL or \xC2\xB5L"},
      {BenchQuantity::kVolume, "5 g",
       "\"5 g\": g is a unit of mass, not of volume; write L, mL or \xC2\xB5L"},
      {BenchQuantity::kVolume, "5 mLL",
       "\"5 mLL\": \"mLL\" is not a unit of volume; write L, mL or \xC2\xB5L"},
      {BenchQuantity::kMass, "5 mL",
       "\"5 mL\": mL is a unit of volume, not of mass; write kg, g, mg or \xC2\xB5g"},
      {BenchQuantity::kMass, "5 G",
       "\"5 G\": \"G\" is not a unit of mass; write kg, g, mg or \xC2\xB5g"},
      {BenchQuantity::kPurity, "120 %", "\"120 %\": a purity cannot be above 100 %"},
      {BenchQuantity::kPurity, "0.98",
       "\"0.98\" would be read as 0.98 %: write 98 % for a fraction of 0.98, or add % if you "
       "mean 0.98 %"},
      {BenchQuantity::kPurity, "98 M",
       "\"98 M\": M is a unit of concentration, not of purity; write %"},
      {BenchQuantity::kMassFraction, "37 % w/v",
       "\"37 % w/v\": % w/v is a unit of concentration, not of %w/w; write % (w/w)"},
      {BenchQuantity::kDensity, "1.19", "\"1.19\" needs a unit: g/mL, g/cm\xC2\xB3, kg/L or g/L"},
      {BenchQuantity::kDensity, "1.19 g",
       "\"1.19 g\": g is a unit of mass, not of density; write g/mL, g/cm\xC2\xB3, kg/L or g/L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Refusals come back as text. Even 1e40 must not raise from here, as an exception would fail
    // the test.
    const BenchReading reading = ReadBenchField(c.quantity, c.text);
    EXPECT_FALSE(reading.Usable());
    // The full wording is compared, including the quoted input and the list of units, so a change
    // to a message or to the units offered has to be made here as well.
    EXPECT_EQ(reading.error, c.error);
  }
}

// The unit is chosen after rounding to four digits: 0.99996 g would be 1000 mg, so it becomes
// 1.000 g, while 0.9999 g stays 999.9 mg. Past the ends of the unit range the number itself
// stretches: 1e7 g is 10000 kg, and 3e-11 mol/L is 0.03000 nM.
TEST(BenchFieldTest, ShownInTheUnitAPersonWeighs) {
  const struct {
    const char* value;
    // A pointer to the formatter, so that one table can cover mass, volume and concentration.
    std::string (*format)(StoredReal);
    const char* shown;
  } cases[] = {
      {"1", FormatMass, "1.000 g"},
      {"0.99996", FormatMass, "1.000 g"},  // rounding carries into the next unit
      {"0.9999", FormatMass, "999.9 mg"},
      {"0.0004", FormatMass, "400.0 \xC2\xB5g"},
      {"1e-9", FormatMass, "0.001000 \xC2\xB5g"},
      {"999.96", FormatMass, "1.000 kg"},
      {"123456", FormatMass, "123.5 kg"},
      {"1e7", FormatMass, "10000 kg"},
      {"0.001", FormatVolume, "1.000 mL"},
      {"0.0009", FormatVolume, "900.0 \xC2\xB5L"},
      {"12.5", FormatVolume, "12.50 L"},
      {"0.5", FormatConcentration, "500.0 mM"},
      {"2.5e-7", FormatConcentration, "250.0 nM"},
      {"3e-11", FormatConcentration, "0.03000 nM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.format(StoredReal(ParseNumber(c.value).value)), c.shown);
  }
}

// Water counts when it is a dotted part of its own, with an optional multiplier. Such parts add
// up, so MgSO4.H2O.6H2O has 1 + 6 = 7, and the other parts stay joined by their dot. Water inside
// brackets remains in the formula, and water alone is no hydrate, as nothing would be left.
TEST(HydrateTest, DottedWaterParts) {
  const struct {
    const char* formula;
    const char* anhydrous;  // nullptr: no hydrate
    std::uint64_t waters;
  } cases[] = {
      {"CuSO4.5H2O", "CuSO4", 5},
      {"CuSO4\xC2\xB7"
       "5H2O",
       "CuSO4", 5},
      {"CuSO4 . 5H\xE2\x82\x82O", "CuSO4", 5},
      {"CaSO4.H2O", "CaSO4", 1},
      {"2CaSO4.H2O", "2CaSO4", 1},
      {"MgSO4.H2O.6H2O", "MgSO4", 7},
      {"Na2CO3.10H2O.NaCl", "Na2CO3.NaCl", 10},
      {"CuSO4", nullptr, 0},
      {"H2O", nullptr, 0},
      {"2H2O", nullptr, 0},
      {"CuSO4.5D2O", nullptr, 0},
      {"CuSO4.5(H2O)", nullptr, 0},
      {"CuSO4.5H2O2", nullptr, 0},
      {"[Cu(H2O)4]SO4.H2O", "[Cu(H2O)4]SO4", 1},
      {"CuSO4.5H2O)", nullptr, 0},  // not read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const std::optional<HydrateForm> hydrate = FindHydrate(c.formula);
    // Rows without a hydrate stop here, so their waters entry is not compared.
    if (c.anhydrous == nullptr) {
      EXPECT_FALSE(hydrate.has_value());
      continue;
    }
    // Must be an ASSERT: the lines below dereference the optional, which is undefined when it
    // holds nothing.
    ASSERT_TRUE(hydrate.has_value());
    EXPECT_EQ(hydrate->anhydrous, c.anhydrous);
    EXPECT_EQ(hydrate->waters, c.waters);
  }
}

}  // namespace
}  // namespace pondera
