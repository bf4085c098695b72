// SPDX-License-Identifier: GPL-3.0-or-later
// Molar masses of common compounds as chemistry textbooks and reference
// tables print them, computed by pondera-calc from the shipped periodic.txt.
//
// Each expected text is the exact decimal sum of the table's weights rounded
// to two decimals. Compounds whose exact sum ends on a half-way point
// (CuSO4.5H2O: 249.685) are left out: which way they show depends on where
// the stored binary value falls, not on the table.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

struct Compound {
  const char* formula;
  const char* shown;
};

constexpr Compound kCompounds[] = {
    {"H2O", "18.02"},
    {"H2SO4", "98.08"},
    {"NaCl", "58.44"},
    {"C6H12O6", "180.16"},  // glucose
    {"Al2(SO4)3.18H2O", "666.43"},
    {"(NH4)2SO4", "132.14"},
    {"CaCO3", "100.09"},
    {"CO2", "44.01"},
    {"NH3", "17.03"},
    {"HCl", "36.46"},
    {"NaOH", "40.00"},
    {"KMnO4", "158.03"},
    {"HNO3", "63.01"},
    {"H3PO4", "98.00"},
    {"Na2CO3", "105.99"},
    {"BaSO4", "233.39"},
    {"K2Cr2O7", "294.18"},
    {"Fe2O3", "159.69"},
    {"CuO", "79.55"},
    {"TiO2", "79.87"},
    {"MgSO4.7H2O", "246.47"},
    {"MgCl2.6H2O", "203.30"},
    {"C12H22O11", "342.30"},  // sucrose
    {"C8H10N4O2", "194.19"},  // caffeine
    {"C2H5OH", "46.07"},      // ethanol, and through the Et and Ph groups
    {"EtOH", "46.07"},
    {"PhCOOH", "122.12"},  // benzoic acid
    // As textbooks write hydrates, complexes and ions.
    {"MgSO4*7H2O", "246.47"},
    {"Na2CO3.10H2O", "286.14"},
    {"CaSO4.2H2O", "172.17"},  // gypsum
    {"2CaSO4.H2O", "290.30"},  // plaster of Paris
    {"K4[Fe(CN)6]", "368.34"},
    {"[Cu(NH3)4]SO4", "227.73"},
    {"SO4^2-", "96.06"},  // sulfate, with its two electrons
    {"NH4^+", "18.04"},
    // Proteins and polymers, with counts of three and four digits.
    {"C257H383N65O77S6", "5807.57"},  // insulin
    {"C1000H1000", "13018.64"},
    // Labelled atoms, weighed at their isotopes.
    {"CDCl3", "120.38"},
    {"D2O", "20.03"},
    {"[13C]O2", "45.00"},
};

TEST(TextbookMolarMassTest, ShippedTableGivesTheValuesReferencesPrint) {
  std::string command =
      PONDERA_CALC_LAUNCHER " " + Quote(PONDERA_CALC) + " --table " + Quote(PONDERA_PERIODIC_TXT);
  for (const Compound& compound : kCompounds) command += " " + Quote(compound.formula);
  TempFolder folder;
  const CommandOutcome run = RunCommand(command, folder.Path());
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out << run.err;

  // Each output line is the formula, a tab and the shown molar mass.
  std::map<std::string, std::string> shown_by_formula;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) shown_by_formula[line.substr(0, tab)] = line.substr(tab + 1);
  }
  for (const Compound& compound : kCompounds) {
    EXPECT_EQ(shown_by_formula[compound.formula], compound.shown) << compound.formula;
  }
}

}  // namespace
}  // namespace pondera
