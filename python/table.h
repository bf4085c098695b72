// SPDX-License-Identifier: GPL-3.0-or-later
// pondera.Table: an element table loaded from a periodic.txt, shared by the
// results evaluated on it, and the evaluation of one formula or of a whole
// batch. A loaded table is only read, so Python threads evaluate on one
// table at once; the engine's work runs without the interpreter's lock.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "python/evaluation.h"

namespace pondera::python {

namespace py = pybind11;

// Loads the table at `path`; a table that cannot be read raises
// pondera.TableError with the file and the line, as pondera-calc says it.
SharedTable LoadTable(const std::string& path);

// The table the package ships, loaded on first use and kept.
const SharedTable& ShippedTable();

// One formula evaluated into a result.
py::object EvaluateToResult(const SharedTable& table, py::handle formula);
// The molar mass as decimal.Decimal, or pondera.FormulaError.
py::object MolarMass(const Tables& table, py::handle formula);

void BindTable(py::module_& module);

}  // namespace pondera::python
