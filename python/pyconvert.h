// SPDX-License-Identifier: GPL-3.0-or-later
// Between Python objects and the engine's texts and numbers: a formula
// taken from a str (and nothing else), texts given back as str, stored
// values as exact decimal.Decimal, and the classes the package's Python
// part defines (the errors, the row tuples).
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/numbers/storedreal.h"

namespace pondera::python {

namespace py = pybind11;

// The UTF-8 bytes of a formula, valid while `formula` lives. A formula is a
// str: bytes are refused with a word on decoding them, any other type with
// TypeError, a str that UTF-8 cannot hold (a lone surrogate) with
// UnicodeEncodeError, and one longer than the longest formula with
// ValueError. The message names it "formula", or "formulas[3]" for the
// item at `index` of a batch.
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
std::string_view FormulaBytes(py::handle formula, std::size_t index = kNoIndex);

// The UTF-8 bytes of another text argument, `name`d in the message, with
// the same types refused as for a formula; no longer than a formula.
std::string_view ArgumentText(py::handle text, const char* name);

// A text of the engine or the table as str; a byte that is not part of
// valid UTF-8 (a table's name may hold one) becomes U+FFFD, as it does in
// pondera-calc's JSON.
py::str Text(std::string_view text);

// The stored value exactly, as decimal.Decimal.
py::object Decimal(StoredReal value);
// A decimal text the engine wrote ("180.063388"), as decimal.Decimal.
py::object DecimalOf(std::string_view digits);

// A class of the package's Python part: "FormulaError", "CompositionRow".
py::object PackageClass(const char* name);

// Raises pondera.FormulaError for `formula`.
[[noreturn]] void RaiseFormulaError(py::handle formula, const std::string& reason,
                                    std::size_t place);

}  // namespace pondera::python
