// SPDX-License-Identifier: GPL-3.0-or-later
// pondera._core, the compiled part of the pondera package: the element
// table, results and the one-call functions over the table the package
// ships. The package's __init__ adds the errors and the row tuples.
#include <pybind11/pybind11.h>

#include "python/pyconvert.h"
#include "python/result.h"
#include "python/table.h"

namespace py = pybind11;

PYBIND11_MODULE(_core, module) {
  using namespace pondera::python;
  module.doc() = "The compiled part of the pondera package; use the package itself.";
  BindResult(module);
  BindTable(module);
  module.def(
      "molar_mass", [](py::handle formula) { return MolarMass(*ShippedTable(), formula); },
      py::arg("formula"),
      "The molar mass of one formula in g/mol on the table the package ships, exactly as "
      "stored, as decimal.Decimal. Raises pondera.FormulaError (with reason and place) where "
      "the window shows ERROR!, TypeError for anything but a str.");
  module.def(
      "evaluate", [](py::handle formula) { return EvaluateToResult(ShippedTable(), formula); },
      py::arg("formula"), "Evaluates one formula on the table the package ships into a Result.");
  module.attr("MAX_FORMULA_BYTES") = MaxFormulaBytes();
}
