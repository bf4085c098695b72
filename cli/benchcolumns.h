// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's columns for solutions at the bench and the uncertainty:
// the mass to weigh for --concentration and --volume, the concentration
// that --grams makes up to --volume, and the molar mass's standard
// uncertainty, each as the Solutions window and the checklist show it.
#pragma once

#include <string>

#include "cli/options.h"
#include "core/commands/solutions.h"
#include "core/formula/formula.h"
#include "core/table/elementtable.h"

namespace pondera {

class BenchColumns {
 public:
  // Reads the options' texts, which ParseArguments has accepted.
  explicit BenchColumns(const Options& options);

  // The columns for one formula's result; empty without a molar mass. A
  // result too large to store is reported by the caller.
  void Compute(const FormulaResult& result, const ElementTable& table);

  // "6.242 g", "100.1 mM", "0.0038" or "unknown"; empty when not asked for
  // or without a molar mass.
  const std::string& mass_to_weigh() const { return mass_to_weigh_; }
  const std::string& concentration() const { return concentration_; }
  const std::string& uncertainty() const { return uncertainty_; }
  // The JSON members of the columns asked for, each after a comma:
  // "mass_to_weigh" and "concentration" as {"value":6.242,"unit":"g"},
  // "uncertainty" as a number in g/mol; null where the column is empty and
  // for an unknown uncertainty.
  const std::string& JsonMembers() const { return json_members_; }
  // Why a column is empty although asked for, for standard error; empty
  // when it is not.
  const std::string& problem() const { return problem_; }

 private:
  void WriteJsonMembers();

  const Options& options_;
  std::optional<Concentration> wanted_;
  StoredReal volume_;
  StoredReal purity_;
  StoredReal grams_;
  std::string mass_to_weigh_;
  std::string concentration_;
  std::string uncertainty_;
  std::string problem_;
  std::string json_members_;
};

}  // namespace pondera
