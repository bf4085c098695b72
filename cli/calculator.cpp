// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/calculator.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "cli/jsonrecord.h"
#include "core/formula/formulatext.h"
#include "core/numbers/decimaldigits.h"
#include "core/numbers/numbers.h"

namespace pondera {

namespace {

// The room for the short parts of a result line: the g/mol text and the
// --value text of a stored value take 45 bytes at most.
constexpr std::size_t kShortParts = 128;

// A shown mass, two decimals, at `at` (kShortParts / 2 bytes at most), as
// the g/mol field shows it.
char* PutFixed(StoredReal value, char* at) { return PutShownMass(value, at); }
static_assert(kShownMassRoom <= kShortParts / 2);

// Whether the options print more of a result than its molar mass: the
// tokens, the counts or what is made of them (the exact masses are made of
// the atoms). Without, each formula is summed as it is read. An option
// that reads more of the result belongs here.
bool NeedsDetails(const Options& options, const MassColumns* masses) {
  return options.tokens || options.checklist || options.composition || options.json ||
         options.uncertainty || masses != nullptr;
}

// Whether the options print nothing but the molar mass and its --value
// text: then a formula that gives one is summed as it is read, and its line
// written at once.
bool OnlySummed(const Options& options, const MassColumns* masses) {
  return !NeedsDetails(options, masses) && !options.grams && !options.moles &&
         !options.concentration && !options.volume;
}

// Whether the options print nothing but the molar mass, its --value text
// and the --masses columns: then the atoms are counted as the formula is
// read, and the exact masses made of them.
bool OnlySummedMasses(const Options& options, const MassColumns* masses) {
  return masses != nullptr && options.masses && options.adducts.empty() && !options.pattern &&
         OnlySummed(options, nullptr);
}

}  // namespace

Calculator::Calculator(const Options& options, const ElementTable& table, Output& out,
                       MassColumns* masses)
    : options_(options),
      table_(table),
      out_(out),
      masses_(masses),
      // RunSummed has tried the one pass on a formula that comes to Evaluate.
      parts_{.checklist = options.checklist,
             .details = NeedsDetails(options, masses) || OnlySummed(options, masses)},
      summed_(OnlySummed(options, masses)),
      summed_masses_(OnlySummedMasses(options, masses)),
      bench_(options) {}

// The message is built in a string kept from formula to formula and
// written by its length. The formula is shown with every control and format
// character by its code ("<U+001B>", a zero byte "<U+0000>"), so a line
// pasted from anywhere neither acts on the terminal nor ends its message.
void Calculator::ReportFormula(std::string_view formula, std::string_view after,
                               std::string_view more) {
  out_.Flush();
  message_.assign("pondera-calc: formula \"");
  formula_text::AppendPrintable(message_, formula);
  message_.append("\"").append(after).append(more).append("\n");
  std::fwrite(message_.data(), 1, message_.size(), stderr);
}

// The window's text for the error, after where it happened.
void Calculator::ReportOverflow(std::string_view formula, std::string_view after,
                                const FloatOverflowError& error) {
  ReportFormula(formula, after, ": " + WithFullStop(error.what()));
}

void Calculator::SetIsotopeTable(IsotopeTable& isotopes, std::string path) {
  isotopes_ = &isotopes;
  isotope_path_ = std::move(path);
}

void Calculator::Evaluate(std::string_view formula) {
  // An empty formula gives an empty result, as Enter in an empty formula
  // field leaves the g/mol field empty.
  bool overflow = false;
  const IsotopeTable& isotopes = isotopes_ != nullptr ? *isotopes_ : NoIsotopes();
  try {
    engine_.EvaluateInto(formula, table_, isotopes, parts_, result_);
    if (result_.status == FormulaStatus::kUnknownIsotope && !isotope_path_.empty()) {
      isotopes_->LoadFile(isotope_path_);
      isotope_path_.clear();
      engine_.EvaluateInto(formula, table_, isotopes, parts_, result_);
    }
  } catch (const FloatOverflowError& error) {
    ReportOverflow(formula, "", error);
    overflow = true;
    result_.status = FormulaStatus::kEmpty;
    result_.bad_token = 0;
    result_.reason = error.what();
    result_.checklist.clear();
    result_.tokens.clear();
    if (options_.tokens || options_.json) result_.tokens = ReadFormula(formula).tokens;
  }
  has_mass_ = result_.HasMolarMass();
  failed_ = !has_mass_ && !formula.empty();
  any_error_ = any_error_ || failed_;
  if (overflow) {
    shown_ = kErrorText;
  } else if (has_mass_) {
    shown_ = std::string_view(
        shown_text_,
        static_cast<std::size_t>(PutFixed(result_.molar_mass, shown_text_) - shown_text_));
  } else {
    shown_ = formula.empty() ? "" : kErrorText;
  }
  if (failed_ && !overflow) {
    ReportFormula(formula, ": ", result_.reason);
  }
}

void Calculator::Quantities(std::string_view formula) {
  if (options_.grams)
    moles_for_grams_ =
        QuantityFor(formula, "--grams", *options_.grams, Field::kGrams, Field::kMoles);
  if (options_.moles)
    grams_for_moles_ =
        QuantityFor(formula, "--moles", *options_.moles, Field::kMoles, Field::kGrams);
}

// The text the `target` field shows after Enter in it, when the g/mol
// field holds the result, `given` holds `value` and `target` is empty.
std::string Calculator::QuantityFor(std::string_view formula, const char* option,
                                    const std::string& value, Field given, Field target) {
  const std::string_view grams = given == Field::kGrams ? value : std::string_view();
  const std::string_view moles = given == Field::kMoles ? value : std::string_view();
  try {
    QuantityCalculator calculator;
    calculator.Read(shown_, grams, moles);
    const std::optional<QuantityText> computed = calculator.Enter(target, true);
    return computed ? computed->text : std::string();
  } catch (const FloatOverflowError& error) {
    ReportOverflow(formula, std::string(", ") + option + " " + value, error);
    any_error_ = true;
    return {};
  }
}

char* Calculator::PutSummedLine(std::string_view formula, StoredReal mass, std::size_t more) {
  char* at;
  // A formula's line in one room, unless the formula is long.
  if (formula.size() <= Output::kMaxRoom - kShortParts - more) {
    at = PutText(formula, out_.Room(formula.size() + kShortParts + more));
  } else {
    out_.Add(formula);
    at = out_.Room(kShortParts + more);
  }
  *at++ = '\t';
  at = PutFixed(mass, at);
  if (options_.value) {
    *at++ = '\t';
    at = PutShortest(mass, at);
  }
  return at;
}

bool Calculator::RunSummed(std::string_view formula) {
  const std::optional<StoredReal> mass = engine_.SummedMolarMass(formula, table_);
  if (!mass) return false;
  char* at = PutSummedLine(formula, *mass, 0);
  *at++ = '\n';
  out_.Added(at);
  return true;
}

bool Calculator::RunSummedMasses(std::string_view formula) {
  // Worked out before anything of the line is written: a formula that
  // needs more leaves no trace for the full evaluation to write over.
  if (!engine_.SumAtoms(formula, table_, summed_atoms_) || !masses_->ComputeSummed(summed_atoms_))
    return false;
  char* at = PutSummedLine(formula, summed_atoms_.molar_mass, MassColumns::kSummedColumnsRoom);
  at = masses_->PutSummedColumns(at);
  *at++ = '\n';
  out_.Added(at);
  return true;
}

void Calculator::Run(std::string_view formula) {
  if (summed_ && RunSummed(formula)) return;
  if (summed_masses_ && RunSummedMasses(formula)) return;
  Evaluate(formula);
  composition_rows_ = 0;
  if (has_mass_ && (options_.composition || options_.json)) {
    try {
      composition_rows_ = CompositionInto(result_, table_, composition_);
    } catch (const FloatOverflowError& error) {
      ReportOverflow(formula, ", composition", error);
      any_error_ = true;
    }
  }
  Quantities(formula);
  try {
    bench_.Compute(result_, table_);
  } catch (const FloatOverflowError& error) {
    ReportOverflow(formula, ", uncertainty", error);
    any_error_ = true;
  }
  if (!bench_.problem().empty()) {
    ReportFormula(formula, ", ", bench_.problem());
    any_error_ = true;
  }
  if (masses_ != nullptr) {
    masses_->Compute(result_);
    for (const std::string& reason : masses_->Reasons()) ReportFormula(formula, ": ", reason);
    for (const std::string& note : masses_->Notes()) ReportFormula(formula, ": ", note);
    any_error_ = any_error_ || masses_->Failed();
  }
  if (options_.tokens || options_.json) {
    tokens_.clear();
    AppendTokenList(formula, result_.tokens, tokens_);
  }
  if (has_mass_ && (options_.value || options_.json)) {
    value_ = std::string_view(
        value_text_,
        static_cast<std::size_t>(PutShortest(result_.molar_mass, value_text_) - value_text_));
  }
  if (options_.json) {
    WriteJson(formula);
  } else {
    WriteText(formula);
  }
}

// The result line, tab-separated, then the checklist and composition lines
// asked for, each behind a tab.
void Calculator::WriteText(std::string_view formula) {
  out_.Add(formula);
  char* at = out_.Room(kShortParts);
  *at++ = '\t';
  at = PutText(shown_, at);
  if (options_.value) {
    *at++ = '\t';
    if (has_mass_) at = PutText(value_, at);
  }
  out_.Added(at);
  if (masses_ != nullptr) masses_->WriteColumns(out_);
  if (options_.tokens) {
    out_.Add('\t');
    out_.Add(tokens_);
  }
  if (options_.grams) {
    out_.Add('\t');
    out_.Add(moles_for_grams_);
  }
  if (options_.moles) {
    out_.Add('\t');
    out_.Add(grams_for_moles_);
  }
  if (options_.concentration) {
    out_.Add('\t');
    out_.Add(bench_.mass_to_weigh());
  }
  if (options_.grams && options_.volume) {
    out_.Add('\t');
    out_.Add(bench_.concentration());
  }
  if (options_.uncertainty) {
    out_.Add('\t');
    out_.Add(bench_.uncertainty());
  }
  out_.Add('\n');
  if (options_.checklist && has_mass_) {
    for (const std::string& item : result_.checklist) {
      out_.Add('\t');
      out_.Add(item);
      out_.Add('\n');
    }
  }
  if (options_.composition) {
    for (const CompositionRow& row : std::span(composition_).first(composition_rows_)) {
      out_.Add('\t');
      out_.Add(row.symbol);
      at = out_.Room(kShortParts);
      *at++ = '\t';
      at = numbers_internal::PutDecimal(row.count, at);
      *at++ = '\t';
      at = PutFixed(row.grams_per_mole, at);
      *at++ = '\t';
      at = PutFixed(row.percent, at);
      *at++ = '\n';
      out_.Added(at);
    }
  }
  if (masses_ != nullptr) masses_->WriteLines(out_);
}

void Calculator::WriteJson(std::string_view formula) {
  FormulaRecord record;
  record.formula = formula;
  record.shown = shown_;
  if (has_mass_) {
    record.value = value_;
    record.total = result_.counts[0];
    record.composition = std::span(composition_).first(composition_rows_);
  } else {
    if (result_.bad_token != 0) record.failed_token = result_.bad_token;
    if (failed_) record.reason = result_.reason;
  }
  record.tokens = tokens_;
  if (options_.grams) record.moles_for_grams = moles_for_grams_;
  if (options_.moles) record.grams_for_moles = grams_for_moles_;
  record.bench_members = bench_.JsonMembers();
  if (masses_ != nullptr) record.mass_members = masses_->JsonMembers();
  json_.Write(record, out_);
}

}  // namespace pondera
