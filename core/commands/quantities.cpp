// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/commands/quantities.h"

namespace pondera {

namespace {

// For Enter in a field with text: the two other fields in the order they
// are tried. Each is computed when the two fields other than itself are
// valid.
constexpr Field kFillOrder[3][2] = {
    {Field::kMoles, Field::kGrams},      // Enter in g/mol
    {Field::kMoles, Field::kMolarMass},  // Enter in g
    {Field::kGrams, Field::kMolarMass},  // Enter in mol
};

struct ScaleRow {
  Extended threshold;
  Extended factor;
  const char* suffix;
};

// The first row whose threshold a value reaches scales it. 10^-3, 10^-6 and
// 10^-9 have no exact binary form: each is the value with a 64-bit
// significand nearest to it, which one correctly rounded division gives. A
// result of exactly 0.001 is stored just below that 0.001 and is written as
// 1000.00E-6.
const ScaleRow kScaleRows[] = {
    {Extended(1000000000), Extended(1) / Extended(1000000000), "E9"},
    {Extended(1000000), Extended(1) / Extended(1000000), "E6"},
    {Extended(1000), Extended(1) / Extended(1000), "E3"},
    {Extended(1), Extended(1), ""},
    {Extended(1) / Extended(1000), Extended(1000), "E-3"},
    {Extended(1) / Extended(1000000), Extended(1000000), "E-6"},
    {Extended(1) / Extended(1000000000), Extended(1000000000), "E-9"},
};

}  // namespace

void QuantityCalculator::Read(std::string_view molar_mass, std::string_view grams,
                              std::string_view moles) {
  const std::string_view texts[] = {molar_mass, grams, moles};
  for (std::size_t i = 0; i < 3; ++i) {
    const ParsedNumber number = ParseNumber(texts[i]);
    // The value is stored even when the text was rejected; nothing uses it
    // then, but an overflow still raises here.
    values_[i] = StoredReal(number.value);
    valid_[i] = number.accepted && Extended(values_[i]) > Extended(0);
  }
}

std::optional<QuantityText> QuantityCalculator::Enter(Field field, bool field_empty) const {
  auto computable = [this](Field q) {
    bool others_valid = true;
    for (std::size_t i = 0; i < 3; ++i) others_valid = others_valid && (i == Index(q) || valid_[i]);
    return others_valid;
  };
  if (field_empty) {
    if (!computable(field)) return std::nullopt;
    return QuantityText{field, Compute(field)};
  }
  if (valid_[0] && valid_[1] && valid_[2]) return std::nullopt;
  for (const Field q : kFillOrder[Index(field)]) {
    if (computable(q)) return QuantityText{q, Compute(q)};
  }
  return std::nullopt;
}

std::string QuantityCalculator::Compute(Field q) const {
  const StoredReal molar_mass = values_[Index(Field::kMolarMass)];
  const StoredReal grams = values_[Index(Field::kGrams)];
  const StoredReal moles = values_[Index(Field::kMoles)];
  if (q == Field::kMolarMass) {
    const StoredReal result(Extended(grams) / Extended(moles));
    return FormatFixed(Extended(result), 2);
  }
  if (q == Field::kGrams) return FormatScaled(StoredReal(Extended(molar_mass) * Extended(moles)));
  return FormatScaled(StoredReal(Extended(grams) / Extended(molar_mass)));
}

std::string FormatScaled(StoredReal value) {
  StoredReal scaled = value;
  const char* suffix = "";
  for (const ScaleRow& row : kScaleRows) {
    if (Extended(value) >= row.threshold) {
      if (row.factor != Extended(1)) scaled = StoredReal(Extended(value) * row.factor);
      suffix = row.suffix;
      break;
    }
  }
  // The decimals are chosen before rounding, so 99.99999 becomes 100.000.
  const int decimals =
      Extended(scaled) >= Extended(100) ? 2 : (Extended(scaled) >= Extended(10) ? 3 : 4);
  return FormatFixed(Extended(scaled), decimals) + suffix;
}

}  // namespace pondera
