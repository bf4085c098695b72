// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/benchcolumns.h"

#include "core/formula/uncertainty.h"

namespace pondera {

BenchColumns::BenchColumns(const Options& options) : options_(options) {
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
  mass_to_weigh_.clear();
  concentration_.clear();
  uncertainty_.clear();
  problem_.clear();
  if (!result.HasMolarMass()) return;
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
}

}  // namespace pondera
