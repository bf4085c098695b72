// SPDX-License-Identifier: GPL-3.0-or-later
// pondera-calc's work on one formula: evaluated as Enter in the main
// window's formula field evaluates it, the result printed exactly as the
// g/mol field would show it, the quantities computed as Enter in an empty g
// or mol field computes them. Only what the options print is worked out,
// and the lines are written in place into the output; one result is reused
// from formula to formula, so that a run of ordinary formulas allocates
// nothing once it has started.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/benchcolumns.h"
#include "cli/jsonrecord.h"
#include "cli/masscolumns.h"
#include "cli/options.h"
#include "cli/output.h"
#include "core/formula/composition.h"
#include "core/table/elementtable.h"
#include "core/errors.h"
#include "core/formula/formula.h"
#include "core/commands/quantities.h"
#include "core/numbers/shortestwriter.h"

namespace pondera {

class Calculator {
 public:
  // `masses`, when given, adds the exact masses' columns, lines and members.
  Calculator(const Options& options, const ElementTable& table, Output& out,
             MassColumns* masses = nullptr);
  // Its views point into its own texts.
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  // The isotope table that labelled atoms weigh from. When `path` is given,
  // `isotopes` is read from it the first time a formula needs it (a label,
  // or D and T), so that a run without labels never reads it.
  void SetIsotopeTable(IsotopeTable& isotopes, std::string path);

  // Evaluates `formula` and writes its lines. What goes to standard error
  // (why a formula gave no molar mass) goes before them.
  void Run(std::string_view formula);
  // Whether any formula gave ERROR! or a quantity too large to store.
  bool AnyError() const { return any_error_; }

 private:
  // A formula of a plain or --value run that sums in one pass, written
  // at once; false, having written nothing, for any other.
  bool RunSummed(std::string_view formula);
  // The same for a formula of a --masses run whose atoms the one pass
  // counts, and whose masses need no reason.
  bool RunSummedMasses(std::string_view formula);
  // A summed formula's line up to its molar mass's texts, with `more`
  // bytes of room behind them; the caller ends it and tells Added.
  char* PutSummedLine(std::string_view formula, StoredReal mass, std::size_t more);
  void Evaluate(std::string_view formula);
  void Quantities(std::string_view formula);
  void WriteText(std::string_view formula);
  void WriteJson(std::string_view formula);
  std::string QuantityFor(std::string_view formula, const char* option, const std::string& value,
                          Field given, Field target);
  void ReportFormula(std::string_view formula, std::string_view after, std::string_view more = {});
  void ReportOverflow(std::string_view formula, std::string_view after,
                      const FloatOverflowError& error);

  const Options& options_;
  const ElementTable& table_;
  IsotopeTable* isotopes_ = nullptr;
  std::string isotope_path_;  // empty once read, or when there is none to read
  Output& out_;
  MassColumns* masses_;
  const EvaluationParts parts_;
  // No option asks for more than the molar mass and its --value text.
  const bool summed_;
  // ... but the --masses columns, summed and counted in one pass.
  const bool summed_masses_;
  SummedAtoms summed_atoms_;
  // The parts of the formula last run, reused.
  FormulaEngine engine_;
  FormulaResult result_;
  bool has_mass_ = false;
  bool failed_ = false;
  // The g/mol text of a stored value takes 45 bytes at most.
  char shown_text_[64];
  std::string_view shown_;  // the g/mol field's text
  char value_text_[kShortestRoom];
  std::string_view value_;  // the --value text, in value_text_
  std::string tokens_;
  // The rows of the formula last run are the first composition_rows_.
  std::vector<CompositionRow> composition_;
  std::size_t composition_rows_ = 0;
  std::string moles_for_grams_;
  std::string grams_for_moles_;
  BenchColumns bench_;
  std::string message_;
  JsonWriter json_;
  bool any_error_ = false;
};

}  // namespace pondera
