// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's command line read without starting the program: what each
// argument sets, and the usage error for each way of getting it wrong.
#include "cli/options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pondera {
namespace {

// Hands argument lists straight to ParseArguments and checks the ParsedArguments that comes back:
// the options set, the help flag and the usage error. The lists start at the first real argument,
// without the program's name. An empty usage_error means the line was accepted, so the longer
// cases assert that before they look at the options.
ParsedArguments Parse(const std::vector<std::string>& arguments) {
  return ParseArguments(arguments);
}

TEST(ArgumentsTest, OptionsAndFormulas) {
  // "H2O" straight after --value must land in the formulas, which shows that --value takes no
  // argument of its own. "my table.txt" is one argument despite its blank.
  const ParsedArguments parsed =
      Parse({"--value", "H2O", "--tokens", "--checklist", "--composition", "--json", "--table",
             "my table.txt", "--grams", "2.5", "--moles", "1E-3", "-", "--", "--list", "-h"});
  ASSERT_EQ(parsed.usage_error, "");
  EXPECT_FALSE(parsed.help);
  const Options& options = parsed.options;
  EXPECT_TRUE(options.value && options.tokens && options.checklist && options.composition &&
              options.json);
  // "--list" is in the arguments but follows "--", so it must not set the flag; the same goes for
  // "-h" and help above.
  EXPECT_FALSE(options.list || options.which_table);
  EXPECT_EQ(options.table, "my table.txt");
  // Amounts are kept as typed: "1E-3" stays that text and is not rewritten as 0.001.
  EXPECT_EQ(options.grams, "2.5");
  EXPECT_EQ(options.moles, "1E-3");
  // "-" alone is a formula, and after "--" every argument is one.
  EXPECT_EQ(options.formulas, (std::vector<std::string>{"H2O", "-", "--list", "-h"}));

  // An empty command line evaluates nothing, while an amount is enough even with no formula beside
  // it.
  EXPECT_FALSE(Parse({}).options.Evaluating());
  EXPECT_TRUE(Parse({"--grams", "1"}).options.Evaluating());
  EXPECT_TRUE(Parse({"--which-table", "--table", "t.txt"}).options.which_table);
  EXPECT_TRUE(Parse({"--list"}).options.list);
}

TEST(ArgumentsTest, HelpComesBeforeWhatFollowsIt) {
  // Neither the unknown option nor the --grams without its number is reported, because --help
  // stands before them.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"--help", "--unknown"}, {"H2O", "--help", "--grams"}}) {
    const ParsedArguments parsed = Parse(arguments);
    EXPECT_TRUE(parsed.help) << arguments[0];
    EXPECT_EQ(parsed.usage_error, "");
  }
  // With the order turned round, the error comes first and wins over the help.
  EXPECT_EQ(Parse({"--unknown", "--help"}).usage_error, "unknown option --unknown");
}

TEST(ArgumentsTest, UsageErrors) {
  // Each row pairs a command line with its exact message. "-1" after --grams is taken as its value
  // and refused as a number, not as an unknown option. Where --which-table and --list meet, the
  // message names --which-table.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"-x"}, "unknown option -x"},
      {{"--Value"}, "unknown option --Value"},
      {{"--table"}, "--table needs a file name"},
      {{"--table", ""}, "--table needs a file name"},  // would quietly mean the default
      {{"--grams"}, "--grams needs a number"},
      {{"--moles", "0"}, "--moles needs a number above 0, not \"0\""},
      {{"--grams", "-1"}, "--grams needs a number above 0, not \"-1\""},
      {{"--grams", "two"}, "--grams needs a number above 0, not \"two\""},
      // Too large to store, so it could never give a result.
      {{"--grams", "1e99999"}, "--grams needs a number above 0, not \"1e99999\""},
      {{"--list", "H2O"}, "--list takes no formulas and no other options but --table"},
      {{"--json", "--list"}, "--list takes no formulas and no other options but --table"},
      {{"--which-table", "--list"},
       "--which-table takes no formulas and no other options but --table"},
      {{"--which-table", "--value"},
       "--which-table takes no formulas and no other options but --table"},
      {{"--volume"}, "--volume needs a value with its unit"},
      {{"--volume", " "}, "--volume needs a value with its unit, not \" \""},
      {{"--volume", "250"}, "--volume: \"250\" needs a unit: L, mL or \xC2\xB5L"},
      {{"--purity", "101 %"}, "--purity: \"101 %\": a purity cannot be above 100 %"},
      {{"--concentration", "0.1 X"},
       "--concentration: \"0.1 X\": \"X\" is not a unit of concentration; write M, mM, "
       "\xC2\xB5M, nM, mol/L, g/L, mg/mL, mg/L or % (w/v)"},
      {{"--volume", "1 L", "H2O"}, "--volume needs --concentration or --grams"},
      {{"--concentration", "1 M", "H2O"}, "--concentration needs --volume"},
      {{"--grams", "1", "--purity", "98 %"},
       "--purity needs --concentration or --grams, and --volume"},
      {{"--uncertainty", "--list"}, "--list takes no formulas and no other options but --table"},
  };
  for (const auto& c : cases) {
    // The label reads the first argument unconditionally, so no row may have an empty list.
    SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    const ParsedArguments parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.usage_error, c.error);
    EXPECT_FALSE(parsed.help);
  }
}

TEST(ArgumentsTest, ExactMassOptions) {
  // --pattern takes the next argument only when it is a resolution.
  const struct {
    std::vector<std::string> arguments;
    // The resolution expected: "unit" when none is given. "50000" is taken as one, but "2H2O",
    // though it starts with a digit, stays a formula.
    std::string pattern;
    std::vector<std::string> formulas;
  } kCases[] = {
      {{"--pattern", "H2O"}, "unit", {"H2O"}},
      {{"--pattern", "unit", "H2O"}, "unit", {"H2O"}},
      {{"--pattern", "50000", "H2O"}, "50000", {"H2O"}},
      {{"--pattern", "2H2O"}, "unit", {"2H2O"}},
      {{"H2O", "--pattern"}, "unit", {"H2O"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ParsedArguments parsed = Parse(c.arguments);
    // A failure here ends the whole test, so the rows after it go unchecked.
    ASSERT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.options.pattern, c.pattern);
    EXPECT_EQ(parsed.options.formulas, c.formulas);
  }
  // A repeated --mz adds to the list in the order given and does not replace the earlier adduct.
  const ParsedArguments adducts = Parse({"--masses", "--mz", "[M+H]+", "--mz", "charge"});
  ASSERT_EQ(adducts.usage_error, "");
  EXPECT_TRUE(adducts.options.masses);
  EXPECT_EQ(adducts.options.adducts, (std::vector<std::string>{"[M+H]+", "charge"}));
  // Formulas come from standard input when only these are given.
  EXPECT_TRUE(adducts.options.Evaluating());
  // The options that --list refuses count even when they come after it.
  EXPECT_EQ(Parse({"--list", "--masses"}).usage_error,
            "--list takes no formulas and no other options but --table");
}

}  // namespace
}  // namespace pondera
