// SPDX-License-Identifier: GPL-3.0-or-later
// The quantity calculator behind the g/mol, g and mol fields: it reads what
// the three fields hold and says which field Enter in one of them fills, and
// with what text, by mass = molar mass x amount. It also holds the scaled
// writer of masses and amounts ("1.4613E-3").
#pragma once

#include <array>
#include <cassert>
#include <optional>
#include <string>
#include <string_view>

#include "core/numbers/numbers.h"

namespace pondera {

// The fields of the main window: the three quantity fields g/mol, g and mol,
// in the order the calculator reads them, and the hidden formula field, to
// which the calculator gives no meaning.
enum class Field { kMolarMass, kGrams, kMoles, kFormula };

struct QuantityText {
  Field field;  // one of the three quantity fields
  std::string text;
};

class QuantityCalculator {
 public:
  // Reads the three field texts in the order g/mol, g, mol. A field is
  // valid when its text is a number whose stored value is above 0. A value
  // of 2^127 or more raises FloatOverflowError as it is stored; the fields
  // before it are then read, that field and the ones after it keep their
  // last reading.
  void Read(std::string_view molar_mass, std::string_view grams, std::string_view moles);

  // Of the three quantity fields only, as are Enter's.
  bool Valid(Field q) const { return valid_[Index(q)]; }
  StoredReal Value(Field q) const { return values_[Index(q)]; }

  // What Enter in `field` computes from the last reading: an empty field is
  // computed from the other two; a field with text, when not all three are
  // valid, fills the first of two others whose rule holds. Nothing when no
  // rule holds. A result of 2^127 or more raises FloatOverflowError.
  std::optional<QuantityText> Enter(Field field, bool field_empty) const;

 private:
  static std::size_t Index(Field q) {
    assert(q != Field::kFormula);
    return static_cast<std::size_t>(q);
  }

  // The text of `q` computed from the other two stored values.
  std::string Compute(Field q) const;

  std::array<StoredReal, 3> values_{};
  std::array<bool, 3> valid_{};
};

// A mass or amount as the g and mol fields show it: scaled by a power of
// 1000 and followed by its suffix ("1.4613E-3", "123.46E6"), with 2 to 4
// decimals.
std::string FormatScaled(StoredReal value);

}  // namespace pondera
