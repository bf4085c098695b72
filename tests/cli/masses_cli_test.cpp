// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's --masses, --mz and --pattern, run as the real program.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/process.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

// Runs the calculator as a separate process and compares its output, its error text and its exit
// status with fixed expectations. Each test puts options and formulas into one string; Calc sets
// the launcher and the program before it and runs the result in the test's own folder. Tests on
// the shipped weights begin that string with Table(), while the one about a missing isotope table
// writes its own periodic.txt. The --pattern tests are built only where
// PONDERA_TEST_ISOTOPE_PATTERN is defined; otherwise a single test expects the option to be
// refused.
class MassesCalcTest : public testing::Test {
 protected:
  // `args` is joined on as it stands, so the caller puts Quote around text a shell could change.
  // The command runs in folder_, which is where a relative name such as periodic.txt is found.
  CommandOutcome Calc(const std::string& args, const std::string& input = "") {
    return RunCommand(std::string(PONDERA_CALC_LAUNCHER) + " " + Quote(PONDERA_CALC) + " " + args,
                      folder_.Path(), input);
  }
  // The shipped table, whose isotopes.txt lies beside it.
  static std::string Table() { return "--table " + Quote(PONDERA_PERIODIC_TXT) + " "; }

  TempFolder folder_;
};

TEST_F(MassesCalcTest, MassesAndAdductsAsColumnsAfterTheMolarMass) {
  const CommandOutcome r = Calc(Table() + "--masses --mz " + Quote("[M+H]+") + " --mz " +
                                Quote("[M+Na]+") + " C8H10N4O2 C6H12O6 CDCl3");
  // After the molar mass come the three --masses columns, then one column for each --mz in the
  // order given. Glucose with [M+Na]+ is 180.063388 + 22.989221 = 203.052609, a sodium atom less
  // the mass of one electron.
  EXPECT_EQ(r.out,
            "C8H10N4O2\t194.19\t194.080376\t194\t194.080376\t195.087652\t217.069596\n"
            "C6H12O6\t180.16\t180.063388\t180\t180.063388\t181.070665\t203.052609\n"
            "CDCl3\t120.38\t118.920660\t119\t118.920660\t119.927936\t141.909881\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

TEST_F(MassesCalcTest, WhatCannotBeWorkedOutIsAnEmptyColumnAndAReason) {
  const CommandOutcome r =
      Calc(Table() + "--masses --mz charge --value " + Quote("SO4^2-") + " H2Ua Xx");
  // --value puts its longer figure before the masses. The charge column divides by the ion's own
  // charge: 95.952827 / 2 gives 47.976413. Empty columns keep their tabs, so each row here still
  // splits into seven fields.
  EXPECT_EQ(r.out,
            "SO4^2-\t96.06\t96.0636971599\t95.952827\t96\t95.952827\t47.976413\n"
            "H2Ua\t2.02\t2.01588\t\t\t\t\n"
            "Xx\tERROR!\t\t\t\t\t\n");
  // H2Ua is reported once for each thing asked of it, while Xx, which has no result at all, is
  // reported once.
  EXPECT_EQ(r.err,
            "pondera-calc: formula \"H2Ua\": exact masses: the atoms of Ua (User defined) are not "
            "known, only its weight\n"
            "pondera-calc: formula \"H2Ua\": charge: the atoms of Ua (User defined) are not known, "
            "only its weight\n"
            "pondera-calc: formula \"Xx\": \"Xx\" at character 1 is not in the element table\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(MassesCalcTest, AMissingIsotopeTableStopsNoMolarMass) {
  std::ifstream shipped(PONDERA_PERIODIC_TXT, std::ios::binary);
  std::stringstream bytes;
  bytes << shipped.rdbuf();
  // Only periodic.txt is copied, so no isotopes.txt lies beside the table in this folder.
  folder_.Write("periodic.txt", bytes.str());
  const CommandOutcome r = Calc("--table periodic.txt --masses H2O");
  EXPECT_EQ(r.out, "H2O\t18.02\t\t\t\n");
  EXPECT_NE(r.err.find("pondera-calc: formula \"H2O\": exact masses: the isotope table could not "
                       "be read: "),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("isotopes.txt: File not found"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST_F(MassesCalcTest, BadOptionsAreUsageErrors) {
  const struct {
    const char* args;
    const char* message;
  } kCases[] = {
      {"--mz", "pondera-calc: --mz needs an adduct, such as [M+H]+, or charge\n"},
      {"--mz [M+Q]+ H2O", "pondera-calc: --mz: adduct \"[M+Q]+\": \"Q\": "},
      {"--mz [M+H] H2O", "pondera-calc: --mz: adduct \"[M+H]\": the charge after \"]\" ends"},
      {"--pattern 0 H2O",
       "pondera-calc: --pattern needs a resolving power above 0, or unit, not \"0\"\n"},
      {"--pattern -5 H2O",
       "pondera-calc: --pattern needs a resolving power above 0, or unit, not \"-5\"\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args);
    const CommandOutcome r = Calc(Table() + c.args);
    EXPECT_EQ(r.out, "");
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: pondera-calc"), std::string::npos);
    EXPECT_EQ(r.status, 2);
  }
}

#if defined(PONDERA_TEST_ISOTOPE_PATTERN)

TEST_F(MassesCalcTest, PatternLinesAfterTheResult) {
  // Neither a number nor "unit" follows the first --pattern, so Br2 is read as a formula. Peaks
  // are scaled to the tallest, which is 100.
  const CommandOutcome r = Calc(Table() + "--pattern Br2 --pattern unit Cl-");
  EXPECT_EQ(r.out,
            "Br2\t159.81\n"
            "\t157.836675\t51.40\n"
            "\t159.834627\t100.00\n"
            "\t161.832579\t48.64\n"
            "Cl-\t35.45\n"
            "\t34.969401\t100.00\n"
            "\t36.966451\t32.00\n");
  EXPECT_EQ(r.status, 0);
}

TEST_F(MassesCalcTest, APatternPastACapSaysItIsAtUnitMass) {
  // Forty tin atoms: far more configurations than IsoSpec++ is given.
  const CommandOutcome fine = Calc(Table() + "--pattern 100000 " + Quote("Sn40"));
  EXPECT_EQ(fine.err,
            "pondera-calc: formula \"Sn40\": pattern: at unit mass, not at a resolving power of "
            "100000: its fine structure would have IsoSpec++ hold more than 1000000 "
            "configurations of one element's atoms\n");
  // Falling back to unit mass is a notice, not a failure.
  EXPECT_EQ(fine.status, 0);
  EXPECT_NE(fine.out.find("\t4748.095928\t100.00\n"), std::string::npos) << fine.out;
  // At unit mass, what was asked for, there is nothing to say.
  const CommandOutcome unit = Calc(Table() + "--pattern unit " + Quote("Sn40"));
  EXPECT_EQ(unit.err, "");
  EXPECT_EQ(unit.out, fine.out);
}

TEST_F(MassesCalcTest, JsonGainsTheMembersAskedFor) {
  const CommandOutcome r = Calc(Table() + "--json --masses --mz " + Quote("[M+Na]+") +
                                " --pattern 100000 C6H12O6 Xx H2Ua");
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  const nlohmann::json glucose = nlohmann::json::parse(line);
  // Comparing the dumped text pins the decimals as written and needs no tolerance.
  EXPECT_EQ(glucose["masses"]["monoisotopic"].dump(), "180.063388");
  EXPECT_EQ(glucose["masses"]["nominal"], 180);
  EXPECT_EQ(glucose["masses"]["reason"], nullptr);
  EXPECT_EQ(glucose["mz"][0]["adduct"], "[M+Na]+");
  EXPECT_EQ(glucose["mz"][0]["mz"].dump(), "203.052609");
  EXPECT_EQ(glucose["pattern"]["resolution"], "100000");
  EXPECT_EQ(glucose["pattern"]["peaks"][0]["mz"].dump(), "180.063388");
  EXPECT_EQ(glucose["pattern"]["peaks"][0]["intensity"].dump(), "100.0");
  std::getline(lines, line);
  const nlohmann::json error = nlohmann::json::parse(line);
  // A formula in error keeps the members asked for, set to null; the mz list still has its entry
  // for the adduct.
  EXPECT_EQ(error["masses"], nullptr);
  EXPECT_EQ(error["mz"][0]["mz"], nullptr);
  EXPECT_EQ(error["pattern"], nullptr);
  std::getline(lines, line);
  const nlohmann::json user_row = nlohmann::json::parse(line);
  EXPECT_EQ(user_row["masses"]["monoisotopic"], nullptr);
  EXPECT_EQ(user_row["masses"]["reason"],
            "the atoms of Ua (User defined) are not known, only its weight");
  EXPECT_EQ(user_row["pattern"]["peaks"].size(), 0u);
  EXPECT_FALSE(user_row["pattern"]["reason"].is_null());
}

#else

TEST_F(MassesCalcTest, PatternIsAUsageErrorWithoutIsoSpec) {
  const CommandOutcome r = Calc(Table() + "--pattern H2O");
  EXPECT_EQ(r.err.rfind("pondera-calc: --pattern is not available", 0), 0u) << r.err;
  EXPECT_EQ(r.status, 2);
}

#endif

}  // namespace
}  // namespace pondera
