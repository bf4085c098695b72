// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/options.h"

#include <array>

#include "core/commands/solutions.h"
#include "core/errors.h"
#include "core/numbers/numbers.h"

namespace pondera {

// Turns the command line into Options, or into a single usage error that refuses it.
// ParseArguments walks the arguments once and hands each option to ReadOption, which looks it up
// in three tables and then among the few options with rules of their own. The index is shared by
// reference, so a reader that takes a value moves the walk past it. Values are checked here but
// kept as the text given. Rules about combinations wait until the walk is over, because options
// may come in any order.
const char* const kUsage =
    "usage: pondera-calc [--table FILE] [--value] [--tokens] [--checklist] [--composition]\n"
    "                    [--grams G] [--moles N] [--concentration C --volume V [--purity P]]\n"
    "                    [--uncertainty] [--masses] [--mz ADDUCT] [--pattern [RESOLUTION]]\n"
    "                    [--json] [FORMULA ...]\n"
    "       pondera-calc [--table FILE] --list\n"
    "       pondera-calc [--table FILE] --which-table\n";

// The text is one literal that doesn't draw on the constants or tables, so a changed option name,
// default or unit word has to be changed here as well.
const char* const kHelp =
    "Prints the molar mass of each formula as the g/mol field shows it: two\n"
    "decimals, or ERROR!, with its reason on standard error. Formulas come\n"
    "from the arguments or, when there are none, from standard input, one per\n"
    "line of UTF-8 text (16 MiB at most a line).\n"
    "\n"
    "  --table FILE   read the element table from FILE; without it periodic.txt\n"
    "                 in the current folder, else the one in your Pondera folder\n"
    "                 (~/.local/share/pondera), else the installed one\n"
    "  --value        add the molar mass as stored, as the shortest decimal\n"
    "                 that reads back to it (18.01528)\n"
    "  --tokens       add the token list the formula was read into\n"
    "  --checklist    print the checklist lines after each result\n"
    "  --composition  print one line per element or group after each result:\n"
    "                 symbol, count, its mass in g/mol and its share of the\n"
    "                 molar mass in percent, two decimals each\n"
    "  --grams G      add the mol for G grams of the compound (G above 0)\n"
    "  --moles N      add the grams for N mol of the compound (N above 0)\n"
    "  --concentration C --volume V [--purity P]\n"
    "                 add the mass to weigh for V of a C solution from a\n"
    "                 substance P pure: 0.1 M, 5 mM, 10 mg/mL, 0.9 % (w/v);\n"
    "                 250 mL, 1 L, 50 uL; 98 % (100 % without --purity)\n"
    "  --grams G --volume V\n"
    "                 also add the concentration G grams make up to V\n"
    "  --uncertainty  add the molar mass's standard uncertainty in g/mol from\n"
    "                 IUPAC's atomic weights, or unknown\n"
    "  --masses       add the monoisotopic, nominal and most abundant\n"
    "                 isotopologue's masses in u (from isotopes.txt beside the\n"
    "                 table, else the installed one)\n"
    "  --mz ADDUCT    add the m/z of an adduct, such as [M+H]+, [M-H]-, [2M+Na]+\n"
    "                 or [M+2H]2+, or of the formula's own charge (charge);\n"
    "                 may be given more than once\n"
    "  --pattern [RESOLUTION]\n"
    "                 print the isotope pattern after each result, one peak a\n"
    "                 line behind a tab: m/z and intensity (highest 100), at\n"
    "                 unit mass (unit, the default) or a resolving power\n"
    "  --json         print one JSON object per formula instead (JSON Lines):\n"
    "                 formula, shown, value, failed_token, reason, tokens, total,\n"
    "                 composition and, when asked for, moles_for_grams,\n"
    "                 grams_for_moles, mass_to_weigh and concentration (each\n"
    "                 {\"value\":6.242,\"unit\":\"g\"}), uncertainty, masses, mz\n"
    "                 and pattern; bytes that are not UTF-8 are written as U+FFFD\n"
    "  --list         print the element table\n"
    "  --which-table  print the path of the table that would be read\n"
    "  -h, --help     print this text\n"
    "\n"
    "Exit status: 0 when every formula gave a molar mass, 1 when any gave\n"
    "ERROR! or a quantity too large to store, 2 when the table could not be\n"
    "read, the arguments are wrong, reading or writing failed, or memory ran\n"
    "out.\n";

namespace {

// The options that take no value, each setting one switch.
struct Switch {
  std::string_view name;
  // A pointer to member, so one loop in ReadOption can set whichever switch matched.
  bool Options::*option;
};
// A new switch needs a row here and a field in Options; if it only makes sense with formulas, it
// also belongs in Evaluating.
constexpr std::array kSwitches = {
    Switch{"--value", &Options::value},
    Switch{"--tokens", &Options::tokens},
    Switch{"--checklist", &Options::checklist},
    Switch{"--composition", &Options::composition},
    Switch{"--json", &Options::json},
    Switch{"--list", &Options::list},
    Switch{"--which-table", &Options::which_table},
    Switch{"--uncertainty", &Options::uncertainty},
    Switch{"--masses", &Options::masses},
};

// The options of solutions at the bench, each followed by a number with
// its unit, read as the Solutions window's fields read them.
struct BenchAmount {
  std::string_view name;
  // Handed to ReadBenchField with the text, to tell it which field's rules apply.
  BenchQuantity quantity;
  std::optional<std::string> Options::*option;
};
constexpr std::array kBenchAmounts = {
    BenchAmount{"--concentration", BenchQuantity::kConcentration, &Options::concentration},
    BenchAmount{"--volume", BenchQuantity::kVolume, &Options::volume},
    BenchAmount{"--purity", BenchQuantity::kPurity, &Options::purity},
};

// The two quantity options, each followed by an amount.
struct Amount {
  std::string_view name;
  // Left without a value when the option is not given, which is what the combination checks and
  // Evaluating test.
  std::optional<std::string> Options::*option;
};
constexpr std::array kAmounts = {
    Amount{"--grams", &Options::grams},
    Amount{"--moles", &Options::moles},
};

// Nothing inside is escaped: a quote within the text appears as it is.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).append(1, '"');
  return quoted;
}

// Reads --mz ADDUCT or --pattern [RESOLUTION] at `arguments[i]`, as
// ReadOption reads an option.
std::string ReadExactMassOption(std::span<const std::string> arguments, std::size_t& i,
                                Options& options) {
  const std::string& arg = arguments[i];
  const bool has_value = i + 1 < arguments.size();
  if (arg == "--mz") {
    // Only an absent or empty adduct is refused here. Reading it takes the element table, so that
    // is left to MassColumns, whose Problem() tells the error.
    if (!has_value || arguments[i + 1].empty())
      return "--mz needs an adduct, such as [M+H]+, or " + std::string(kOwnChargeAdduct);
    // Each --mz adds to the list, in the order given, while a repeated --pattern replaces the
    // earlier one.
    options.adducts.push_back(arguments[++i]);
    return {};
  }
  // The resolution is optional: the next argument is it only when it reads
  // as one, so "--pattern H2O" is the default and a formula.
  std::string resolution(kUnitResolution);
  // "--pattern 100000 H2O" takes 100000 and leaves H2O to the walk. Any accepted number is taken,
  // whatever its sign or size, so a 0 is refused below and not evaluated as a formula.
  if (has_value && (arguments[i + 1] == kUnitResolution || ParseNumber(arguments[i + 1]).accepted))
    resolution = arguments[++i];
  // By now the text is either the unit word or a number ParseNumber accepted, so only its value is
  // left to test.
  if (resolution != kUnitResolution && !(ParseNumber(resolution).value > Extended(0)))
    return "--pattern needs a resolving power above 0, or " + std::string(kUnitResolution) +
           ", not " + Quoted(resolution);
  options.pattern = resolution;
  return {};
}

// Reads the option at `arguments[i]`, and its value from the argument after
// it, moving `i` past that; returns the usage error, or nothing.
std::string ReadOption(std::span<const std::string> arguments, std::size_t& i, Options& options) {
  // Bound to the option's own place, so the messages below still name the option after `i` has
  // moved on to its value.
  const std::string& arg = arguments[i];
  const bool has_value = i + 1 < arguments.size();
  for (const Switch& flag : kSwitches) {
    if (arg != flag.name) continue;
    options.*flag.option = true;
    return {};
  }
  for (const Amount& amount : kAmounts) {
    if (arg != amount.name) continue;
    // Only the end of the arguments counts as a missing value. In "--grams --json" the amount read
    // is "--json", not a second option.
    if (!has_value) return arg + " needs a number";
    // The text is stored before it is checked, and a repeated option replaces the earlier text.
    // After an error the options are therefore partly filled and mean nothing.
    const std::string& text = (options.*amount.option).emplace(arguments[++i]);
    if (!IsAmount(text)) return arg + " needs a number above 0, not " + Quoted(text);
    return {};
  }
  for (const BenchAmount& amount : kBenchAmounts) {
    if (arg != amount.name) continue;
    if (!has_value) return arg + " needs a value with its unit";
    const std::string& text = (options.*amount.option).emplace(arguments[++i]);
    const BenchReading reading = ReadBenchField(amount.quantity, text);
    // An empty reading gets its message here; one that is unusable for another reason brings its
    // own in reading.error.
    if (reading.empty) return arg + " needs a value with its unit, not " + Quoted(text);
    if (!reading.Usable()) return arg + ": " + reading.error;
    return {};
  }
  if (arg == "--mz" || arg == "--pattern") return ReadExactMassOption(arguments, i, options);
  if (arg == "--table") {
    // An empty name would quietly mean the default table.
    if (!has_value || arguments[i + 1].empty()) return "--table needs a file name";
    options.table = arguments[++i];
    return {};
  }
  return "unknown option " + arg;
}

}  // namespace

// --table is left out because it goes with every mode, and --list and --which-table because they
// are the modes that exclude formulas. An option missing here would be accepted beside --list
// without a word.
bool Options::Evaluating() const {
  return !formulas.empty() || value || tokens || checklist || composition || json || grams ||
         moles || concentration || volume || purity || uncertainty || masses || !adducts.empty() ||
         pattern;
}

// A value that cannot be stored could never give a result, so it is refused
// even when no formula follows.
bool IsAmount(std::string_view text) {
  const ParsedNumber number = ParseNumber(text);
  if (!number.accepted) return false;
  try {
    // The comparison is made on the stored value, not the parsed one, so a positive number that
    // becomes 0 when stored is refused too.
    return Extended(StoredReal(number.value)) > Extended(0);
  } catch (const FloatOverflowError&) {
    return false;
  }
}

ParsedArguments ParseArguments(std::span<const std::string> arguments) {
  ParsedArguments parsed;
  Options& options = parsed.options;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // The first error ends the walk, so later arguments are not looked at.
    const std::string& arg = arguments[i];
    // Every argument that starts with "-" but "-" alone is an option, so
    // that a mistyped one is never taken for a formula; after "--" every
    // argument is a formula.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      // The size test lets an empty argument and a lone "-" through as formulas. After the first
      // "--", a second one is a formula as well.
      options.formulas.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      // Order decides: "--help --bogus" gives the help, "--bogus --help" the error. Returning here
      // also skips the combination checks below.
      parsed.help = true;
      return parsed;
    } else if (std::string error = ReadOption(arguments, i, options); !error.empty()) {
      // An empty string from ReadOption means success, so every refusal must carry a text.
      parsed.usage_error = std::move(error);
      return parsed;
    }
  }
  // Only the first rule broken is reported. --list together with --which-table passes the --list
  // rule, since Evaluating counts neither, and is caught by the last one.
  if (options.volume && !options.concentration && !options.grams)
    parsed.usage_error = "--volume needs --concentration or --grams";
  else if (options.concentration && !options.volume)
    parsed.usage_error = "--concentration needs --volume";
  else if (options.purity && !options.volume)
    parsed.usage_error = "--purity needs --concentration or --grams, and --volume";
  else if (options.list && options.Evaluating())
    parsed.usage_error = "--list takes no formulas and no other options but --table";
  else if (options.which_table && (options.list || options.Evaluating()))
    parsed.usage_error = "--which-table takes no formulas and no other options but --table";
  return parsed;
}

}  // namespace pondera
