// SPDX-License-Identifier: GPL-3.0-or-later
// Solutions at the bench: the fields that take a number with its unit
// ("250 mL", "0.1 M", "5 µL"), and what to weigh or pipette for a solution
// of the formula: the mass for a concentration and a final volume, the
// concentration a weighed mass makes, a liquid stock's molarity from its
// %w/w and density, and a dilution by C1 V1 = C2 V2. Every value is stored
// as the quantity fields store theirs and computed in Extended, so the
// window and pondera-calc give the same digits everywhere; results are
// written with four significant digits in the unit a person reads off a
// balance or a pipette.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/numbers.h"

namespace pondera {

// What a field holds, which decides the units it takes.
enum class BenchQuantity {
  kConcentration,  // M, mM, µM, nM, mol/L ..., g/L, mg/mL, mg/L, % (w/v)
  kVolume,         // L, mL, µL
  kMass,           // kg, g, mg, µg
  kPurity,         // % (the number alone is read as %)
  kMassFraction,   // % w/w (the number alone is read as %)
  kDensity,        // g/mL, g/cm3, kg/L, g/L
};

// A concentration by amount (mol/L) or by mass (g/L); the second needs the
// molar mass to become the first.
struct Concentration {
  StoredReal value;
  bool by_mass = false;
};

// A field as read. A value is in the quantity's base unit: mol/L or g/L,
// L, g, % and g/mL.
struct BenchReading {
  bool empty = false;  // blanks only: nothing asked yet
  std::string error;   // why the text cannot be used; empty when it can
  StoredReal value;
  bool by_mass = false;  // for a concentration

  bool Usable() const { return !empty && error.empty(); }
  Concentration AsConcentration() const { return {value, by_mass}; }
};

// Reads a field: a number as the quantity fields take it, blanks if any,
// then one of the quantity's units (µ may be written u). The error names
// the text and says how to write it: a unit of another quantity, an
// unknown unit or none, a decimal comma, a value not above 0, a percentage
// above 100, or one too large to store.
BenchReading ReadBenchField(BenchQuantity quantity, std::string_view text);

// A result, or why there is none.
struct BenchResult {
  StoredReal value;   // in the base unit of its quantity
  std::string error;  // empty with a result
  bool Ok() const { return error.empty(); }
};

// A concentration in mol/L; one by mass needs the molar mass (g/mol).
BenchResult MolarConcentration(Concentration concentration, std::optional<StoredReal> molar_mass);

// m = c V M / purity: the grams to weigh for `volume` litres of the
// concentration, from a substance of `purity` percent.
BenchResult MassToWeigh(Concentration concentration, StoredReal volume, StoredReal purity,
                        StoredReal molar_mass);
// c = m purity / (V M): the mol/L that `grams` of the substance make up to
// `volume` litres.
BenchResult ConcentrationMade(StoredReal grams, StoredReal volume, StoredReal purity,
                              StoredReal molar_mass);
// A liquid stock's molarity, 1000 mL/L x density x w/w / M.
BenchResult StockMolarity(StoredReal mass_fraction, StoredReal density, StoredReal molar_mass);
// V1 = C2 V2 / C1, in litres; the target above the stock is an error.
// Concentrations by mass need the molar mass unless both are by mass.
BenchResult StockVolume(Concentration stock, Concentration target, StoredReal final_volume,
                        std::optional<StoredReal> molar_mass);

// Results as they are shown: four significant digits and the unit a
// person weighs or pipettes in: "6.242 g", "624.2 mg" below 1 g, "82.81 mL",
// "50.00 µL" below 1 mL, "12.08 M", "100.0 mM" below 1 M.
std::string FormatMass(StoredReal grams);
std::string FormatVolume(StoredReal litres);
std::string FormatConcentration(StoredReal mol_per_litre);

// The hydrate in a formula: its water parts after a dot (CuSO4·5H2O has
// 5), and the formula without them ("CuSO4"), whose molar mass is what the
// same solution needs from the anhydrous salt. No water parts, or a
// formula the reader stops in, give nothing.
struct HydrateForm {
  std::string anhydrous;
  std::uint64_t waters = 0;
};
std::optional<HydrateForm> FindHydrate(std::string_view formula);

}  // namespace pondera
