// SPDX-License-Identifier: GPL-3.0-or-later
// The whole-number way of writing a formula in which a coefficient is a
// fraction (CaSO4.0.5H2O is 2CaSO4.H2O), for the reason the reader gives.
// Used only inside core/.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/formula/formulatext.h"

namespace pondera::formula_text {

// Fractions of more digits than this before or after their mark get no
// whole-number form: the products they would need are no help to a user.
inline constexpr std::size_t kMostFractionDigits = 6;

// Appends `text` with every part's coefficient multiplied so that the
// fraction `f`, in the part after the dot at `dot` (npos: the first part)
// and read up to `after`, becomes whole; false when that is not simple to
// say.
bool AppendWholeNumberForm(std::string_view text, std::size_t dot, std::size_t after, Fraction f,
                           std::string& out);

}  // namespace pondera::formula_text
