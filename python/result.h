// SPDX-License-Identifier: GPL-3.0-or-later
// pondera.Result: one evaluated formula as an immutable Python value. It
// keeps the formula, the table it was evaluated on and what the engine
// said; the checklist, the tokens and the composition are worked out again
// from the two on first use and kept, so that a batch of a million results
// costs little more than its molar masses.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>

#include "python/evaluation.h"

namespace pondera::python {

namespace py = pybind11;

class Result {
 public:
  Result(py::object formula, SharedTable table, Evaluation evaluation)
      : formula_(std::move(formula)),
        table_(std::move(table)),
        evaluation_(std::move(evaluation)) {}

  const py::object& Formula() const { return formula_; }
  const Evaluation& Evaluated() const { return evaluation_; }
  const Tables& TablesUsed() const { return *table_; }
  const Details& WorkedOut() const;

  bool operator==(const Result& other) const;
  py::ssize_t Hash() const;
  py::str Repr() const;
  py::str Str() const;

 private:
  py::object formula_;
  SharedTable table_;
  Evaluation evaluation_;
  mutable std::shared_ptr<const Details> details_;
};

void BindResult(py::module_& module);

}  // namespace pondera::python
