// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/benchcolumns.h"

#include "core/formula/uncertainty.h"

namespace pondera {

// Turns the bench options into numbers once, then makes the column texts anew for each formula's
// result. Compute fills the texts from the molar mass, and WriteJsonMembers builds the JSON from
// those finished texts, so it has to run after them. The options are held by reference and read
// again on every call, so they must outlive this object.
BenchColumns::BenchColumns(const Options& options) : options_(options) {
  // Set first, so that 100 stands when no purity is given.
  purity_ = StoredReal(Extended(100));
  if (options.purity) purity_ = ReadBenchField(BenchQuantity::kPurity, *options.purity).value;
  if (options.volume) volume_ = ReadBenchField(BenchQuantity::kVolume, *options.volume).value;
  if (options.concentration) {
    wanted_ =
        ReadBenchField(BenchQuantity::kConcentration, *options.concentration).AsConcentration();
  }
  if (options.grams) grams_ = StoredReal(ParseNumber(*options.grams).value);
}

void BenchColumns::Compute(const FormulaResult& result, const ElementTable& table) {
  // One object serves formula after formula; without this a column left unfilled would show the
  // previous formula's text.
  mass_to_weigh_.clear();
  concentration_.clear();
  uncertainty_.clear();
  problem_.clear();
  if (!result.HasMolarMass()) {
    // With the texts just cleared, each member asked for comes out as null.
    WriteJsonMembers();
    return;
  }
  if (wanted_) {
    const BenchResult mass = MassToWeigh(*wanted_, volume_, purity_, result.molar_mass);
    if (mass.Ok())
      mass_to_weigh_ = FormatMass(mass.value);
    else
      problem_ = "--concentration: " + mass.error;
  }
  if (options_.grams && options_.volume) {
    const BenchResult made = ConcentrationMade(grams_, volume_, purity_, result.molar_mass);
    if (made.Ok())
      concentration_ = FormatConcentration(made.value);
    else
      problem_ = "--grams with --volume: " + made.error;
  }
  if (options_.uncertainty) uncertainty_ = UncertaintyText(Uncertainty(result, table));
  WriteJsonMembers();
}

namespace {

// A shown amount "6.242 g" as {"value":6.242,"unit":"g"}: its digits are a
// JSON number as they stand, and a unit needs no escape.
void AppendAmount(std::string_view shown, std::string& json) {
  const std::size_t blank = shown.find(' ');
  // An empty column has no blank and ends here.
  if (blank == std::string_view::npos) {
    json += "null";
    return;
  }
  json.append("{\"value\":").append(shown.substr(0, blank)).append(",\"unit\":\"");
  json.append(shown.substr(blank + 1)).append("\"}");
}

}  // namespace

void BenchColumns::WriteJsonMembers() {
  json_members_.clear();
  // The option decides whether the member appears, the text only whether it is null.
  if (options_.concentration) {
    json_members_ += ",\"mass_to_weigh\":";
    AppendAmount(mass_to_weigh_, json_members_);
  }
  if (options_.grams && options_.volume) {
    json_members_ += ",\"concentration\":";
    AppendAmount(concentration_, json_members_);
  }
  if (options_.uncertainty) {
    const bool known = !uncertainty_.empty() && uncertainty_ != "unknown";
    json_members_.append(",\"uncertainty\":").append(known ? uncertainty_ : "null");
  }
}

}  // namespace pondera
