// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/result.h"

#include <functional>

#include "python/pyconvert.h"

namespace pondera::python {

namespace {

// Work on a long formula lets other threads run meanwhile.
constexpr std::size_t kLongFormulaBytes = 4096;

bool SameRow(const CompositionLine& a, const CompositionLine& b) {
  return a.row.symbol == b.row.symbol && a.row.name == b.row.name && a.row.count == b.row.count &&
         a.row.grams_per_mole == b.row.grams_per_mole && a.row.percent == b.row.percent;
}

bool SameDetails(const Details& a, const Details& b) {
  return a.checklist == b.checklist && a.tokens == b.tokens &&
         a.composition_overflow == b.composition_overflow &&
         std::equal(a.composition.begin(), a.composition.end(), b.composition.begin(),
                    b.composition.end(), SameRow);
}

bool SameEvaluation(const Evaluation& a, const Evaluation& b) {
  return a.status == b.status && a.overflow == b.overflow && a.molar_mass == b.molar_mass &&
         a.charge == b.charge && a.total == b.total && a.bad_token == b.bad_token &&
         a.reason == b.reason && a.place == b.place && a.text == b.text;
}

py::tuple Strings(const std::vector<std::string>& texts) {
  py::tuple out(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) out[i] = Text(texts[i]);
  return out;
}

py::object Composition(const Result& result) {
  const Details& details = result.WorkedOut();
  if (details.composition_overflow) {
    PyErr_SetString(PyExc_OverflowError, (WithFullStop(FloatOverflowError().what()) +
                                          " A part of the composition is too large to store.")
                                             .c_str());
    throw py::error_already_set();
  }
  const py::object row_class = PackageClass("CompositionRow");
  py::tuple rows(details.composition.size());
  for (std::size_t i = 0; i < details.composition.size(); ++i) {
    const CompositionLine& line = details.composition[i];
    rows[i] = row_class(Text(line.row.symbol), Text(line.row.name), py::int_(line.row.count),
                        Decimal(line.row.grams_per_mole), Decimal(line.row.percent),
                        Text(line.mass_text), Text(line.percent_text));
  }
  return rows;
}

py::object WhenMass(const Result& result, py::object value) {
  return result.Evaluated().HasMolarMass() ? std::move(value) : py::none();
}

py::object WhenFailed(const Result& result, py::object value) {
  return result.Evaluated().Failed() ? std::move(value) : py::none();
}

}  // namespace

const Details& Result::WorkedOut() const {
  if (details_ == nullptr) {
    const std::string_view formula = FormulaBytes(formula_);
    std::shared_ptr<const Details> details;
    if (formula.size() >= kLongFormulaBytes) {
      py::gil_scoped_release release;
      details = std::make_shared<const Details>(WorkOutDetails(formula, *table_));
    } else {
      details = std::make_shared<const Details>(WorkOutDetails(formula, *table_));
    }
    // Another thread may have worked them out meanwhile: the same parts.
    if (details_ == nullptr) details_ = std::move(details);
  }
  return *details_;
}

bool Result::operator==(const Result& other) const {
  if (!formula_.equal(other.formula_) || !SameEvaluation(evaluation_, other.evaluation_)) {
    return false;
  }
  // The rest follows from the formula and the table.
  return table_ == other.table_ || SameDetails(WorkedOut(), other.WorkedOut());
}

py::ssize_t Result::Hash() const {
  const std::size_t parts[] = {
      static_cast<std::size_t>(py::hash(formula_)), std::hash<std::string>()(evaluation_.text),
      std::hash<std::string>()(evaluation_.reason), std::hash<std::int64_t>()(evaluation_.charge)};
  std::size_t hash = 0;
  for (const std::size_t part : parts) hash = hash * 1000003u ^ part;
  const auto value = static_cast<py::ssize_t>(hash);
  return value == -1 ? -2 : value;  // -1 tells Python that hashing failed
}

py::str Result::Repr() const {
  std::string repr = "<pondera.Result " + py::repr(formula_).cast<std::string>();
  if (evaluation_.HasMolarMass()) {
    repr += ' ' + evaluation_.text + " g/mol";
  } else if (!evaluation_.text.empty()) {
    repr += ' ' + evaluation_.text;
  }
  return Text(repr + '>');
}

py::str Result::Str() const {
  std::string text = formula_.cast<std::string>();
  if (evaluation_.HasMolarMass()) {
    text += ' ' + evaluation_.text + " g/mol";
  } else if (!evaluation_.text.empty()) {
    text += ' ' + evaluation_.text;
  }
  return Text(text);
}

void BindResult(py::module_& module) {
  py::class_<Result>(module, "Result", R"(One formula evaluated on an element table.

A result is an immutable value: it compares equal to a result of the same
formula that shows the same everywhere, hashes, and prints as the formula
with its molar mass ("CuSO4.5H2O 249.69 g/mol"). Results come from
Table.evaluate, Table.evaluate_many and pondera.evaluate.)")
      .def_property_readonly(
          "formula", [](const Result& r) { return r.Formula(); }, "The formula as given.")
      .def_property_readonly(
          "ok", [](const Result& r) { return r.Evaluated().HasMolarMass(); },
          "Whether the formula gave a molar mass.")
      .def_property_readonly(
          "molar_mass",
          [](const Result& r) { return WhenMass(r, Decimal(r.Evaluated().molar_mass)); },
          "The molar mass in g/mol as the program stores it, exactly, as decimal.Decimal "
          "(None without one).")
      .def_property_readonly(
          "text", [](const Result& r) { return Text(r.Evaluated().text); },
          "What the window's g/mol field shows: the molar mass with two decimals (\"249.69\"), "
          "\"ERROR!\", or \"\" for an empty formula.")
      .def_property_readonly(
          "value", [](const Result& r) { return WhenMass(r, Text(ValueText(r.Evaluated()))); },
          "The molar mass as pondera-calc --value writes it: the shortest decimal that reads "
          "back to the stored value (\"18.01528\"); None without a molar mass.")
      .def_property_readonly(
          "reason", [](const Result& r) { return WhenFailed(r, Text(r.Evaluated().reason)); },
          "Why the formula gave ERROR!, in words that say how to write it; None otherwise.")
      .def_property_readonly(
          "place",
          [](const Result& r) {
            const std::size_t place = r.Evaluated().place;
            return WhenFailed(r, place == 0 ? py::object(py::none()) : py::int_(place));
          },
          "The 1-based place, in characters, of the character the reason is about; None when "
          "it is about the whole formula or there is no error.")
      .def_property_readonly(
          "failed_token",
          [](const Result& r) {
            const std::int64_t token = r.Evaluated().bad_token;
            return WhenFailed(r, token == 0 ? py::object(py::none()) : py::int_(token));
          },
          "The 1-based number in the token list of the token where evaluation failed (an "
          "unknown symbol, or one past the end for a group left open); None otherwise.")
      .def_property_readonly(
          "charge", [](const Result& r) { return WhenMass(r, py::int_(r.Evaluated().charge)); },
          "The ion's charge in elementary charges, negative for an anion, 0 for a neutral "
          "formula; None without a molar mass.")
      .def_property_readonly(
          "total", [](const Result& r) { return WhenMass(r, py::int_(r.Evaluated().total)); },
          "The atoms and groups counted (the checklist's total); None without a molar mass.")
      .def_property_readonly(
          "checklist", [](const Result& r) { return Strings(r.WorkedOut().checklist); },
          "The checklist window's lines: \"Total: 21 atoms/groups\", the charge of an ion, "
          "\" \", then one line per element or group in table order; empty without a molar "
          "mass.")
      .def_property_readonly(
          "tokens", [](const Result& r) { return Strings(r.WorkedOut().tokens); },
          "The token list the formula was read into, as pondera-calc --tokens writes it, one "
          "token an item: ('Cu', 'S', '4O', '(', '2H', 'O', ')', '5'); after an error, the "
          "tokens read before it.")
      .def_property_readonly("composition", &Composition,
                             "One CompositionRow per element or group, in table order: symbol, "
                             "name, count, mass and percent (exact decimal.Decimal values as "
                             "stored) and their two-decimal texts; empty without a molar mass. "
                             "Raises OverflowError when a part is too large to store.")
      .def("__eq__",
           [](const Result& a, py::handle b) -> py::object {
             if (!py::isinstance<Result>(b))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             return py::bool_(a == b.cast<const Result&>());
           })
      .def("__hash__", &Result::Hash)
      .def("__repr__", &Result::Repr)
      .def("__str__", &Result::Str);
}

}  // namespace pondera::python
