// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's exact masses of one formula: the --masses columns, one
// column per --mz adduct, the --pattern lines, and the same as --json
// members. Worked out only for a formula with a molar mass; what cannot be
// worked out (a user row, a missing isotope table) is an empty column and
// a reason on standard error, never a default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "cli/output.h"
#include "core/formula/formula.h"
#include "core/formula/isotopepattern.h"
#include "core/formula/masses.h"
#include "core/formula/onepassatoms.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"
#include "core/numbers/fixedwriter.h"

namespace pondera {

class MassColumns {
 public:
  // Reads the --mz adducts and the --pattern resolution with `table`;
  // Problem() tells a usage error.
  MassColumns(const Options& options, const ElementTable& table, const IsotopeTable& isotopes);

  // Empty when the options can be worked out, else the usage error.
  const std::string& Problem() const { return problem_; }

  // Works out the masses of a result; a result without a molar mass has
  // none, and its columns stay empty.
  void Compute(const FormulaResult& result);
  // Works out the --masses columns of atoms summed in one pass, for a run
  // that asks for nothing else of the exact masses; false, with nothing
  // worked out, where Compute is needed to say why there are none.
  bool ComputeSummed(const SummedAtoms& atoms);
  // The room the columns ComputeSummed worked out take: three tabs, two
  // exact masses and the nominal mass's 20 digits at most.
  static constexpr std::size_t kSummedColumnsRoom = 3 + 2 * FixedRoom(kExactMassDecimals) + 20;
  // Those columns, each with its tab, written at `at`, and their end.
  char* PutSummedColumns(char* at) const;
  // Why some of them could not be worked out, for standard error:
  // "exact masses: ...", "[M+H]+: ...", "pattern: ...".
  const std::vector<std::string>& Reasons() const { return reasons_; }
  bool Failed() const { return !reasons_.empty(); }
  // What was worked out otherwise than asked, for standard error without
  // a failure: "pattern: at unit mass, not at a resolving power of 100000:
  // its fine structure has more than 20000000 peaks".
  const std::vector<std::string>& Notes() const { return notes_; }

  // The tab-separated columns after the molar mass, each with its tab.
  void WriteColumns(Output& out) const;
  // The pattern's lines, each behind a tab: m/z and intensity.
  void WriteLines(Output& out) const;
  // The --json members, each with its leading comma.
  std::string_view JsonMembers();

 private:
  struct AdductColumn {
    std::string text;
    bool own_charge = false;
    Adduct adduct;
    std::string mz;  // the column's text, empty when there is none
    std::string reason;
  };

  void ComputeMasses();
  void ComputeAdducts();
  void ComputePattern();
  void WritePatternJson();
  void AddReason(std::string_view what, const std::string& reason);

  const Options& options_;
  const ElementTable& table_;
  const IsotopeTable& isotopes_;
  std::string problem_;
  PatternOptions pattern_options_;
  std::vector<AdductColumn> adducts_;
  RowIsotopes row_isotopes_;

  bool has_atoms_ = false;
  FormulaAtoms atoms_;
  ExactMasses masses_;
  std::string monoisotopic_;
  std::string nominal_;
  std::string most_abundant_;
  IsotopePattern pattern_;
  std::vector<std::string> reasons_;
  std::vector<std::string> notes_;
  std::string json_;
};

}  // namespace pondera
