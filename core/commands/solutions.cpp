// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/commands/solutions.h"

#include <array>
#include <span>
#include <vector>

#include "core/errors.h"
#include "core/formula/formulareader.h"
#include "core/numbers/significantwriter.h"

namespace pondera {

namespace {

// One spelling of a unit for one quantity. The same key can stand in rows of different quantities,
// as "g/L" does for a concentration and a density, so a lookup has to match both.
struct UnitRow {
  std::string_view key;  // as matched: no blanks or brackets, micro as "u"
  BenchQuantity quantity;
  // The base units are mol/L or g/L, L, g, %, and g/mL. 250 mL has power -3 and is stored as 0.25;
  // a density of 1190 g/L is stored as 1.19.
  int power;  // the unit is 10^power of the base unit
  // Set where the base unit is g/L instead of mol/L. ReadValue hands it on with the value, since
  // the number alone does not tell the two apart.
  bool by_mass = false;
};

// "% (w/v)" is grams per 100 mL, 10 g/L; mg/mL is g/L.
constexpr std::array kUnits = {
    UnitRow{"M", BenchQuantity::kConcentration, 0},
    UnitRow{"mM", BenchQuantity::kConcentration, -3},
    UnitRow{"uM", BenchQuantity::kConcentration, -6},
    UnitRow{"nM", BenchQuantity::kConcentration, -9},
    UnitRow{"mol/L", BenchQuantity::kConcentration, 0},
    UnitRow{"mmol/L", BenchQuantity::kConcentration, -3},
    UnitRow{"umol/L", BenchQuantity::kConcentration, -6},
    UnitRow{"nmol/L", BenchQuantity::kConcentration, -9},
    UnitRow{"g/L", BenchQuantity::kConcentration, 0, true},
    UnitRow{"mg/mL", BenchQuantity::kConcentration, 0, true},
    UnitRow{"mg/L", BenchQuantity::kConcentration, -3, true},
    UnitRow{"%w/v", BenchQuantity::kConcentration, 1, true},
    UnitRow{"L", BenchQuantity::kVolume, 0},
    UnitRow{"mL", BenchQuantity::kVolume, -3},
    UnitRow{"uL", BenchQuantity::kVolume, -6},
    UnitRow{"kg", BenchQuantity::kMass, 3},
    UnitRow{"g", BenchQuantity::kMass, 0},
    UnitRow{"mg", BenchQuantity::kMass, -3},
    UnitRow{"ug", BenchQuantity::kMass, -6},
    UnitRow{"%", BenchQuantity::kPurity, 0},
    UnitRow{"%", BenchQuantity::kMassFraction, 0},
    UnitRow{"%w/w", BenchQuantity::kMassFraction, 0},
    UnitRow{"g/mL", BenchQuantity::kDensity, 0},
    UnitRow{"g/cm3", BenchQuantity::kDensity, 0},
    UnitRow{"kg/L", BenchQuantity::kDensity, 0},
    UnitRow{"g/L", BenchQuantity::kDensity, -3},
};

// What the messages say about a quantity. The percent flag also steers ReadValue: it lets the unit
// be left out and sets the upper limit of 100.
struct QuantityWords {
  const char* name;     // "a concentration"
  const char* units;    // the units it takes, for the messages
  const char* example;  // a value as it is written
  bool percent;         // a number alone is read as a percentage
};

QuantityWords WordsFor(BenchQuantity quantity) {
  switch (quantity) {
    case BenchQuantity::kConcentration:
      return {"a concentration", "M, mM, \xC2\xB5M, nM, mol/L, g/L, mg/mL, mg/L or % (w/v)",
              "0.1 M", false};
    case BenchQuantity::kVolume:
      return {"a volume", "L, mL or \xC2\xB5L", "250 mL", false};
    case BenchQuantity::kMass:
      return {"a mass", "kg, g, mg or \xC2\xB5g", "1.5 g", false};
    case BenchQuantity::kPurity:
      return {"a purity", "%", "98 %", true};
    case BenchQuantity::kMassFraction:
      return {"a %w/w", "% (w/w)", "37 %", true};
    case BenchQuantity::kDensity:
      return {"a density", "g/mL, g/cm\xC2\xB3, kg/L or g/L", "1.19 g/mL", false};
  }
  return {"", "", "", false};
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).append(1, '"');
  return quoted;
}

// The unit as matched: blanks and brackets dropped, the micro sign and the
// Greek mu as "u", a superscript three as "3", and a small "l" for litre as
// "L" wherever a litre can stand (after nothing, "m", "u", "n" or "/").
std::string UnitKey(std::string_view unit) {
  std::string key;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const std::string_view rest = unit.substr(i);
    // Each of these characters is two bytes in UTF-8, so the extra step of i passes the second
    // byte.
    if (rest.starts_with("\xC2\xB5") || rest.starts_with("\xCE\xBC")) {
      key += 'u';
      ++i;
    } else if (rest.starts_with("\xC2\xB3")) {
      key += '3';
      ++i;
    } else if (unit[i] != ' ' && unit[i] != '(' && unit[i] != ')') {
      // Everything else is kept as typed, case included, because "mM" and "MM" must not become the
      // same unit.
      key += unit[i];
    }
  }
  for (std::size_t i = 0; i < key.size(); ++i) {
    // "mol/l" becomes "mol/L": its first l follows an o and stays, its last follows the slash and
    // ends the key. "mg/ml" becomes "mg/mL" in the same way.
    const bool litre_place =
        i == 0 || key[i - 1] == 'm' || key[i - 1] == 'u' || key[i - 1] == 'n' || key[i - 1] == '/';
    const bool ends = i + 1 == key.size() || key[i + 1] == '/';
    if (key[i] == 'l' && litre_place && ends) key[i] = 'L';
  }
  return key;
}

// Where the number in front of the unit ends: blanks, a sign, digits and
// points, and an exponent when a digit follows its letter. ParseNumber
// judges the number itself.
std::size_t NumberEnd(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // j looks ahead so that i stays in front of the letter when no digit follows: "1.5e-3 g" gives
    // the number "1.5e-3", while "2e" gives "2" and leaves "e" as the unit.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      i = j;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    }
  }
  return i;
}

// Strips blanks only, not tabs. The result is a view into the caller's text and must not outlive
// it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

const char* QuantityNoun(BenchQuantity quantity) {
  switch (quantity) {
    case BenchQuantity::kConcentration:
      return "concentration";
    case BenchQuantity::kVolume:
      return "volume";
    case BenchQuantity::kMass:
      return "mass";
    case BenchQuantity::kPurity:
      return "purity";
    case BenchQuantity::kMassFraction:
      return "%w/w";
    case BenchQuantity::kDensity:
      return "density";
  }
  return "";
}

// Why `unit` does not fit `quantity`.
std::string UnitError(BenchQuantity quantity, std::string_view text, std::string_view unit,
                      const std::string& key) {
  const QuantityWords words = WordsFor(quantity);
  // Tested before the table is searched, because the search would find "%" under purity first and
  // give a message that does not help with a concentration.
  if (quantity == BenchQuantity::kConcentration && key == "%") {
    return Quoted(text) +
           ": write % (w/v) for grams per 100 mL; a % by weight (w/w) is a liquid stock's, "
           "with its density";
  }
  // A unit known for another quantity gets a message naming that quantity: "5 mM" typed as a
  // volume is told that mM is a unit of concentration. Where several quantities share the key, the
  // first row in the table is the one named.
  for (const UnitRow& row : kUnits) {
    if (row.key == key && row.quantity != quantity) {
      return Quoted(text) + ": " + std::string(unit) + " is a unit of " +
             QuantityNoun(row.quantity) + ", not of " + QuantityNoun(quantity) + "; write " +
             words.units;
    }
  }
  return Quoted(text) + ": " + Quoted(unit) + " is not a unit of " + QuantityNoun(quantity) +
         "; write " + words.units;
}

Extended PowerOfTen(int power) {
  Extended value = 1;
  for (int k = 0; k < (power < 0 ? -power : power); ++k) value *= 10;
  return power < 0 ? Extended(1) / value : value;
}

// value * 10^power with one rounding.
Extended Scaled(Extended value, int power) {
  // A negative power divides by the exact power of ten instead of multiplying by its reciprocal,
  // which has no exact binary form and would add a second rounding: 250 mL is 250 / 1000.
  if (power == 0) return value;
  if (power > 0) return value * PowerOfTen(power);
  return value / PowerOfTen(-power);
}

// The pointer is into kUnits and stays valid; null means that the quantity does not take this
// unit.
const UnitRow* FindUnit(BenchQuantity quantity, const std::string& key) {
  for (const UnitRow& row : kUnits) {
    if (row.quantity == quantity && row.key == key) return &row;
  }
  return nullptr;
}

// The number and its unit, or the error that the reading gives.
BenchReading ReadValue(BenchQuantity quantity, std::string_view text, std::string_view number,
                       std::string_view unit) {
  BenchReading reading;
  const QuantityWords words = WordsFor(quantity);
  const ParsedNumber parsed = ParseNumber(number);
  // A unit typed alone, such as "mM", leaves an empty number. The test for a digit refuses it
  // whatever ParseNumber makes of such a text.
  if (!parsed.accepted || number.find_first_of("0123456789") == std::string_view::npos) {
    reading.error = Quoted(text) + " is not a number with a unit, such as " + words.example;
    return reading;
  }
  // Stays null for a percentage typed without a unit, which is then read with power 0; every other
  // quantity without a unit is an error.
  const UnitRow* row = nullptr;
  if (!unit.empty()) {
    const std::string key = UnitKey(unit);
    row = FindUnit(quantity, key);
    if (row == nullptr) {
      reading.error = UnitError(quantity, text, unit, key);
      return reading;
    }
  } else if (!words.percent) {
    reading.error = Quoted(text) + " needs a unit: " + words.units;
    return reading;
  }
  // The power is applied before storing, so whether a value is too large is judged in the base
  // unit, and the overflow becomes a message for this field.
  try {
    reading.value = StoredReal(Scaled(parsed.value, row != nullptr ? row->power : 0));
  } catch (const FloatOverflowError&) {
    reading.error = Quoted(text) + " is too large";
    return reading;
  }
  reading.by_mass = row != nullptr && row->by_mass;
  // The stored value is tested, not the typed one, so a number that is stored as 0 is refused as
  // well. Of the percentages below 1 only a bare number is questioned: "0.5 %" has a row and
  // passes.
  if (!(Extended(reading.value) > Extended(0))) {
    reading.error = Quoted(text) + ": " + words.name + " must be above 0";
  } else if (words.percent && Extended(reading.value) > Extended(100)) {
    reading.error = Quoted(text) + ": " + words.name + " cannot be above 100 %";
  } else if (words.percent && row == nullptr && Extended(reading.value) < Extended(1)) {
    // 0.98 typed for 98 % would ask for a hundred times the mass.
    reading.error = Quoted(text) + " would be read as " + std::string(Trimmed(number)) +
                    " %: write " + words.example + " for a fraction of 0.98, or add % if you " +
                    "mean " + std::string(Trimmed(number)) + " %";
  }
  // A value that failed one of these checks is still in the reading beside its error, so the error
  // has to be looked at before the value.
  return reading;
}

// The calculations below end here, so that a result too large to store comes back as an error in
// the BenchResult and not as an exception.
BenchResult Stored(Extended value) {
  BenchResult result;
  try {
    result.value = StoredReal(value);
  } catch (const FloatOverflowError&) {
    result.error = "the result is too large";
  }
  return result;
}

BenchResult Failure(std::string error) {
  BenchResult result;
  result.error = std::move(error);
  return result;
}

// A list of these must not be empty and must run from the smallest unit to the largest in steps of
// 1000: FormatInUnits searches it from the end and moves up by one entry.
struct ShownUnit {
  int power;
  const char* name;
};

// Four significant digits in the largest unit the value reaches 1 in (the
// smallest for anything below), moved up one when rounding reaches 1000 of
// it: 999.96 mg is 1.000 g.
std::string FormatInUnits(StoredReal value, std::span<const ShownUnit> units) {
  std::size_t choice = 0;
  // Counts down from the largest unit; the test comes before the decrement, so the unsigned index
  // ends after 0 without wrapping. 0.25 g is below 1 in kg and g and is shown as 250.0 mg.
  for (std::size_t i = units.size(); i-- > 0;) {
    if (Scaled(value, -units[i].power) >= Extended(1)) {
      choice = i;
      break;
    }
  }
  std::string text = FormatSignificant(Scaled(value, -units[choice].power), 4);
  // Four digits without a point mean that the number reached 1000 of the chosen unit. The largest
  // unit has none above it and keeps such a number.
  if (choice + 1 < units.size() && text.find('.') == std::string::npos && text.size() >= 4) {
    ++choice;
    text = FormatSignificant(Scaled(value, -units[choice].power), 4);
  }
  return text + " " + units[choice].name;
}

// Takes H2O and OH2 alike, but not HOH, which has three tokens. The symbols are cut out of
// `formula`, so it must be the very text the tokens were read from.
bool IsWaterPart(std::string_view formula, std::span<const FormulaToken> part) {
  if (part.size() != 2) return false;
  int hydrogen = 0;
  int oxygen = 0;
  for (const FormulaToken& token : part) {
    if (token.kind() != TokenKind::kSymbol) return false;
    const std::string_view symbol = formula.substr(token.offset(), token.length());
    if (symbol == "H" && token.value() == 2) ++hydrogen;
    if (symbol == "O" && token.value() == 1) ++oxygen;
  }
  return hydrogen == 1 && oxygen == 1;
}

}  // namespace

BenchReading ReadBenchField(BenchQuantity quantity, std::string_view text) {
  BenchReading reading;
  if (Trimmed(text).empty()) {
    reading.empty = true;
    return reading;
  }
  const std::size_t end = NumberEnd(text);
  const std::string_view number = text.substr(0, end);
  const std::string_view unit = Trimmed(text.substr(end));
  // A decimal comma ends the number early: "0,1 M" splits into "0" and ",1 M". The digit after the
  // comma tells this from other text.
  if (unit.size() >= 2 && unit[0] == ',' && unit[1] >= '0' && unit[1] <= '9') {
    std::string fixed(Trimmed(text));
    // The number in front cannot hold a comma, so the first one found is the decimal comma, and
    // the message proposes "0.1 M".
    fixed[fixed.find(',')] = '.';
    reading.error = Quoted(text) + ": write the decimal point as \".\": " + fixed;
    return reading;
  }
  return ReadValue(quantity, text, number, unit);
}

// Grams per litre divided by grams per mole give moles per litre. The molar mass may be absent as
// long as the concentration is not by mass.
BenchResult MolarConcentration(Concentration concentration, std::optional<StoredReal> molar_mass) {
  if (!concentration.by_mass) return Stored(concentration.value);
  if (!molar_mass) return Failure("a concentration by mass needs the formula's molar mass");
  return Stored(Extended(concentration.value) / Extended(*molar_mass));
}

// 0.1 M in 0.25 L at 58.44 g/mol takes 0.1 x 0.25 x 58.44 = 1.461 g of pure substance.
BenchResult MassToWeigh(Concentration concentration, StoredReal volume, StoredReal purity,
                        StoredReal molar_mass) {
  // By mass the grams per litre are known already; the molar mass would
  // only add a rounding.
  Extended grams = concentration.by_mass
                       ? Extended(concentration.value) * Extended(volume)
                       : Extended(concentration.value) * Extended(volume) * Extended(molar_mass);
  // An impure substance has to be weighed in excess: 1.461 g at 98 % becomes about 1.491 g. The
  // purity is a divisor and must be above 0, and at 100 % the step is left out to spare its
  // roundings.
  if (Extended(purity) != Extended(100)) grams = grams * Extended(100) / Extended(purity);
  return Stored(grams);
}

// The reverse of MassToWeigh, with the answer in mol/L: 1.461 g of pure substance at 58.44 g/mol
// in 0.25 L make 0.1 M. Here the purity lowers the mass that counts.
BenchResult ConcentrationMade(StoredReal grams, StoredReal volume, StoredReal purity,
                              StoredReal molar_mass) {
  Extended pure = grams;
  if (Extended(purity) != Extended(100)) pure = pure * Extended(purity) / Extended(100);
  return Stored(pure / Extended(molar_mass) / Extended(volume));
}

// For example, 37 % at 1.19 g/mL is 440.3 g in a litre, and with a molar mass of 36.46 g/mol about
// 12.08 M.
BenchResult StockMolarity(StoredReal mass_fraction, StoredReal density, StoredReal molar_mass) {
  // g/mL x 1000 mL/L x (w/w)/100 = g/mL x w/w x 10 grams in a litre.
  return Stored(Extended(density) * Extended(mass_fraction) * Extended(10) / Extended(molar_mass));
}

BenchResult StockVolume(Concentration stock, Concentration target, StoredReal final_volume,
                        std::optional<StoredReal> molar_mass) {
  Extended ratio;
  // With both by mass the molar mass would cancel out, so none is needed. Otherwise both are
  // brought to mol/L, and a missing molar mass is an error only if one of them is by mass.
  if (stock.by_mass && target.by_mass) {
    ratio = Extended(target.value) / Extended(stock.value);
  } else {
    const BenchResult c1 = MolarConcentration(stock, molar_mass);
    if (!c1.Ok()) return c1;
    const BenchResult c2 = MolarConcentration(target, molar_mass);
    if (!c2.Ok()) return c2;
    ratio = Extended(c2.value) / Extended(c1.value);
  }
  // A ratio of exactly 1 passes and gives the whole final volume as stock. A 1 M stock for 0.5 L
  // of 0.1 M has the ratio 0.1 and gives 0.05 L.
  if (ratio > Extended(1)) {
    return Failure("the target concentration is above the stock's: diluting cannot reach it");
  }
  return Stored(ratio * Extended(final_volume));
}

std::string FormatMass(StoredReal grams) {
  static constexpr ShownUnit kMassUnits[] = {{-6, "\xC2\xB5g"}, {-3, "mg"}, {0, "g"}, {3, "kg"}};
  return FormatInUnits(grams, kMassUnits);
}

std::string FormatVolume(StoredReal litres) {
  static constexpr ShownUnit kVolumeUnits[] = {{-6, "\xC2\xB5L"}, {-3, "mL"}, {0, "L"}};
  return FormatInUnits(litres, kVolumeUnits);
}

std::string FormatConcentration(StoredReal mol_per_litre) {
  static constexpr ShownUnit kConcentrationUnits[] = {
      {-9, "nM"}, {-6, "\xC2\xB5M"}, {-3, "mM"}, {0, "M"}};
  return FormatInUnits(mol_per_litre, kConcentrationUnits);
}

std::optional<HydrateForm> FindHydrate(std::string_view formula) {
  const FormulaReading reading = ReadFormula(formula);
  // A formula that cannot be read gives the same answer as one without water, so the caller cannot
  // tell the two apart from this result.
  if (!reading.Read()) return std::nullopt;
  const std::vector<FormulaToken>& tokens = reading.tokens;
  HydrateForm hydrate;
  std::string anhydrous(formula);
  // Token offsets refer to the original formula, while `anhydrous` gets shorter with each water
  // part. This is how many bytes are gone so far, to be taken off every later offset.
  std::size_t removed = 0;
  int depth = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenKind kind = tokens[i].kind();
    // Brackets are counted so that only a dot outside all of them can begin a water part.
    depth += kind == TokenKind::kOpen ? 1 : kind == TokenKind::kClose ? -1 : 0;
    // A part after a dot: any part but the first, which may carry a
    // coefficient of its own (2H2O is water, not a hydrate).
    if (depth != 0 || kind != TokenKind::kPart || i == 0) continue;
    std::size_t end = i + 1;
    while (end < tokens.size() && tokens[end].kind() != TokenKind::kPart) ++end;
    const std::span<const FormulaToken> part(tokens.data() + i + 1, end - i - 1);
    if (!IsWaterPart(formula, part)) continue;
    // The value of the part token is the coefficient after the dot, and several water parts add
    // up.
    hydrate.waters += tokens[i].value();
    // From the end of what comes before, so that the dot and the blanks
    // around it go too.
    const std::size_t from = tokens[i - 1].end() - removed;
    // In "CuSO4.5H2O" the token before the dot ends at 5 and the water at 10, so the bytes from 5
    // up to 10 go and "CuSO4" stays.
    const std::size_t to = tokens[end - 1].end() - removed;
    anhydrous.erase(from, to - from);
    removed += to - from;
  }
  if (hydrate.waters == 0 || Trimmed(anhydrous).empty()) return std::nullopt;
  hydrate.anhydrous = std::move(anhydrous);
  return hydrate;
}

}  // namespace pondera
