// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/masscolumns.h"

#include "cli/jsonrecord.h"
#include "core/numbers/decimaldigits.h"
#include "core/numbers/decimalreader.h"
#include "core/numbers/fixedwriter.h"

#include <algorithm>

namespace pondera {

namespace {

// Intensities are written with two decimals: the smallest peak kept, a
// ten-thousandth of the highest, still shows as 0.01.
constexpr int kIntensityDecimals = 2;

// An empty text stands for a number that could not be had. JSON has no empty number, so it becomes
// null; other texts go in without quotes, digit for digit.
void AppendNumberOrNull(std::string_view number, std::string& out) {
  out.append(number.empty() ? std::string_view("null") : number);
}

void AppendStringOrNull(const std::string& text, std::string& out) {
  if (text.empty()) {
    out.append("null");
  } else {
    AppendJsonString(text, out);
  }
}

}  // namespace

// Ends at the first thing it cannot honour, with problem_ set and adducts_ filled only up to
// there. Run in main.cpp therefore looks at Problem() before it hands the object to the
// calculator.
MassColumns::MassColumns(const Options& options, const ElementTable& table,
                         const IsotopeTable& isotopes)
    : options_(options), table_(table), isotopes_(isotopes), row_isotopes_(table, isotopes) {
  for (const std::string& text : options.adducts) {
    AdductColumn column;
    column.text = text;
    if (text == kOwnChargeAdduct) {
      column.own_charge = true;
    } else {
      AdductReading reading = ReadAdduct(text, table);
      if (!reading.Read()) {
        problem_ = "--mz: " + reading.reason;
        return;
      }
      column.adduct = std::move(reading.adduct);
    }
    adducts_.push_back(std::move(column));
  }
  if (options.pattern) {
    if (!IsotopePatternAvailable()) {
      problem_ =
          "--pattern is not available: this build of pondera-calc was made without "
          "IsoSpec++";
      return;
    }
    // For kUnitResolution, resolving_power keeps its default; another text is parsed here once,
    // not for each formula.
    if (*options.pattern != kUnitResolution)
      pattern_options_.resolving_power = static_cast<double>(ParseNumber(*options.pattern).value);
  }
}

void MassColumns::AddReason(std::string_view what, const std::string& reason) {
  reasons_.push_back(std::string(what) + ": " + reason);
}

// One object serves formula after formula, so every result is emptied first. After the early
// return the empty texts come out as empty columns or null. atoms_ is not emptied and then still
// holds an earlier formula's atoms, so nothing may use it while has_atoms_ is false.
void MassColumns::Compute(const FormulaResult& result) {
  reasons_.clear();
  notes_.clear();
  monoisotopic_.clear();
  nominal_.clear();
  most_abundant_.clear();
  for (AdductColumn& column : adducts_) {
    column.mz.clear();
    column.reason.clear();
  }
  masses_ = ExactMasses{};
  pattern_ = IsotopePattern{};
  has_atoms_ = result.HasMolarMass();
  if (!has_atoms_) return;
  // Must come before the three steps below, which all read atoms_.
  AtomsOfInto(result, table_, atoms_);
  if (options_.masses) ComputeMasses();
  ComputeAdducts();
  if (options_.pattern) ComputePattern();
}

void MassColumns::ComputeMasses() {
  masses_ = ExactMassesOf(atoms_, isotopes_);
  // The three texts stay empty, as Compute left them, so the columns are blank and the JSON gives
  // null beside masses_.reason.
  if (!masses_.HasMasses()) return AddReason("exact masses", masses_.reason);
  // ExactMassText's digits, written over the texts kept from formula to
  // formula.
  FormatFixedInto(masses_.monoisotopic, kExactMassDecimals, monoisotopic_);
  nominal_ = std::to_string(masses_.nominal);
  // Most often the same number, whose text is written already.
  if (masses_.most_abundant == masses_.monoisotopic) {
    most_abundant_ = monoisotopic_;
  } else {
    FormatFixedInto(masses_.most_abundant, kExactMassDecimals, most_abundant_);
  }
}

// Fills masses_ alone: no texts, reasons or has_atoms_, so WriteColumns and JsonMembers do not
// show its result. PutSummedColumns may follow only when this returned true; after false, masses_
// may be without masses or hold one too large to write.
bool MassColumns::ComputeSummed(const SummedAtoms& atoms) {
  if (!ExactMassesOfRows(atoms.Rows(), atoms.charge, row_isotopes_, masses_)) return false;
  // PutFixed writes any mass below 2^64 u, far beyond any a count gives.
  const auto fits = [](Extended mass) { return mass.IsZero() || mass.Exponent() < 64; };
  return fits(masses_.monoisotopic) && fits(masses_.most_abundant);
}

// Writes the same three columns as WriteColumns does for the masses, without adducts or a line
// feed, and returns the place after the last character. Nothing here checks the room at `at`; the
// caller must provide enough for three tabs and three numbers.
char* MassColumns::PutSummedColumns(char* at) const {
  *at++ = '\t';
  const char* const monoisotopic = at;
  at = PutFixed(masses_.monoisotopic, kExactMassDecimals, at);
  const char* const monoisotopic_end = at;
  *at++ = '\t';
  at = numbers_internal::PutDecimal(masses_.nominal, at);
  *at++ = '\t';
  // Most often the same number, whose text is written already.
  if (masses_.most_abundant == masses_.monoisotopic)
    return std::copy(monoisotopic, monoisotopic_end, at);
  return PutFixed(masses_.most_abundant, kExactMassDecimals, at);
}

// Each adduct stands alone: one that fails leaves its mz empty and the others are still computed.
// Its reason is kept twice, bare in the column for the JSON and after the adduct's text in
// reasons_.
void MassColumns::ComputeAdducts() {
  for (AdductColumn& column : adducts_) {
    const MassToCharge mz = column.own_charge ? MassToChargeOf(atoms_, isotopes_)
                                              : MassToChargeOf(atoms_, column.adduct, isotopes_);
    if (mz.HasValue()) {
      column.mz = ExactMassText(mz.value);
    } else {
      column.reason = mz.reason;
      AddReason(column.text, mz.reason);
    }
  }
}

void MassColumns::ComputePattern() {
  pattern_ = IsotopePatternOf(atoms_, isotopes_, pattern_options_);
  if (!pattern_.HasPeaks()) return AddReason("pattern", pattern_.reason);
  // A unit-mass pattern asked for is the same without the fine structure.
  if (pattern_.coarser && *options_.pattern != kUnitResolution) {
    // A note and not a reason, since there are peaks to show, only coarser ones than asked for.
    notes_.push_back("pattern: at unit mass, not at a resolving power of " + *options_.pattern +
                     ": " + pattern_.coarser_reason);
  }
}

// The number of columns follows from the options alone, so rows stay aligned whatever a formula
// gives. With the masses and one adduct, a formula without a molar mass still gets four tabs.
void MassColumns::WriteColumns(Output& out) const {
  if (options_.masses) {
    for (const std::string* column : {&monoisotopic_, &nominal_, &most_abundant_}) {
      out.Add('\t');
      out.Add(*column);
    }
  }
  for (const AdductColumn& column : adducts_) {
    out.Add('\t');
    out.Add(column.mz);
  }
}

// One line for each peak, begun with a tab so that its first field is empty; an intensity of 100
// is written as 100.00. Without peaks nothing is written.
void MassColumns::WriteLines(Output& out) const {
  for (const PatternPeak& peak : pattern_.peaks) {
    out.Add('\t');
    out.Add(ExactMassText(peak.mz));
    out.Add('\t');
    out.Add(FormatFixed(peak.intensity, kIntensityDecimals));
    out.Add('\n');
  }
}

// Every member starts with a comma because the text follows other members of the record's object.
// The view points into json_, so the next call overwrites it.
std::string_view MassColumns::JsonMembers() {
  json_.clear();
  if (options_.masses) {
    json_.append(",\"masses\":");
    if (!has_atoms_) {
      json_.append("null");
    } else {
      json_.append("{\"monoisotopic\":");
      AppendNumberOrNull(monoisotopic_, json_);
      json_.append(",\"nominal\":");
      AppendNumberOrNull(nominal_, json_);
      json_.append(",\"most_abundant\":");
      AppendNumberOrNull(most_abundant_, json_);
      json_.append(",\"reason\":");
      AppendStringOrNull(masses_.reason, json_);
      json_.append("}");
    }
  }
  if (!adducts_.empty()) {
    json_.append(",\"mz\":[");
    for (const AdductColumn& column : adducts_) {
      // The loop runs over references, so comparing addresses finds the first element, the one
      // without a comma before it.
      if (&column != &adducts_.front()) json_.append(",");
      json_.append("{\"adduct\":");
      AppendJsonString(column.text, json_);
      json_.append(",\"mz\":");
      AppendNumberOrNull(column.mz, json_);
      json_.append(",\"reason\":");
      AppendStringOrNull(has_atoms_ ? column.reason : std::string(), json_);
      json_.append("}");
    }
    json_.append("]");
  }
  if (options_.pattern) WritePatternJson();
  return json_;
}

// Needs options_.pattern to be set, which JsonMembers checks. No molar mass gives a plain null; a
// formula with atoms but no pattern gives an object with an empty peaks array and the reason.
void MassColumns::WritePatternJson() {
  json_.append(",\"pattern\":");
  if (!has_atoms_) {
    json_.append("null");
    return;
  }
  json_.append("{\"resolution\":");
  AppendJsonString(*options_.pattern, json_);
  json_.append(",\"coarser\":");
  json_.append(pattern_.coarser ? "true" : "false");
  json_.append(",\"peaks\":[");
  for (const PatternPeak& peak : pattern_.peaks) {
    if (&peak != &pattern_.peaks.front()) json_.append(",");
    json_.append("{\"mz\":");
    json_.append(ExactMassText(peak.mz));
    json_.append(",\"intensity\":");
    json_.append(FormatFixed(peak.intensity, kIntensityDecimals));
    json_.append("}");
  }
  json_.append("],\"reason\":");
  AppendStringOrNull(pattern_.reason, json_);
  json_.append("}");
}

}  // namespace pondera
