// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's command line: the options it takes, read from the
// arguments into Options, or into the usage error that refuses them. Reading
// them starts no process and writes nothing, so the tests call it directly.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pondera {

// The synopsis printed with every usage error and at the top of the help.
extern const char* const kUsage;
// The help after the synopsis.
extern const char* const kHelp;

struct Options {
  std::string table;  // empty: the default table
  bool which_table = false;
  bool value = false;
  bool tokens = false;
  bool checklist = false;
  bool composition = false;
  bool json = false;
  bool list = false;
  std::optional<std::string> grams;  // as given, already known to be an amount
  std::optional<std::string> moles;
  // --masses, each --mz ADDUCT as given ("[M+H]+", or "charge" for the
  // formula's own), and --pattern's resolution ("unit" or a resolving power).
  bool masses = false;
  std::vector<std::string> adducts;
  std::optional<std::string> pattern;
  // Solutions at the bench, each a number with its unit as given: the mass
  // to weigh for --concentration and --volume, the concentration --grams
  // makes up to --volume; and the molar mass's uncertainty.
  std::optional<std::string> concentration;
  std::optional<std::string> volume;
  std::optional<std::string> purity;
  bool uncertainty = false;
  std::vector<std::string> formulas;

  // Whether any formula is evaluated: formulas given, or an option that
  // only means something for formulas (which then come from standard input).
  bool Evaluating() const;
};

struct ParsedArguments {
  Options options;
  // -h or --help came before anything wrong: the help is all there is to do.
  bool help = false;
  // Why the arguments are refused, without the "pondera-calc: " in front
  // and the synopsis behind; empty when they are not.
  std::string usage_error;
};

// Reads the arguments after the program's name.
ParsedArguments ParseArguments(std::span<const std::string> arguments);

// Whether `text` is a --grams or --moles value: a number the g or mol field
// accepts and can store, above 0 once stored.
bool IsAmount(std::string_view text);

// What --mz takes for the m/z of the formula's own charge, and what
// --pattern takes, and assumes without a value, for unit mass.
inline constexpr std::string_view kOwnChargeAdduct = "charge";
inline constexpr std::string_view kUnitResolution = "unit";

}  // namespace pondera
