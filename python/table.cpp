// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/table.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/errors.h"
#include "core/table/fileerror.h"
#include "python/pyconvert.h"
#include "python/result.h"

namespace pondera::python {

namespace {

// What Table.evaluate and evaluate_many work out at once; the checklist
// waits until a result is asked for it.
constexpr EvaluationParts kResultParts{.checklist = false};

// Work on a long formula lets other threads run meanwhile.
constexpr std::size_t kLongFormulaBytes = 4096;

// Engine and scratch belong to this call, so threads evaluating at once share only the table. The
// caller must keep the memory behind `formula` alive, as the long path reads it without the
// interpreter's lock.
Evaluation EvaluateOne(const Tables& table, std::string_view formula) {
  FormulaEngine engine;
  FormulaResult scratch;
  // The length is counted in bytes: 4095 are worked out with the lock held, 4096 without it.
  if (formula.size() < kLongFormulaBytes) {
    return EvaluateFormula(formula, table, kResultParts, engine, scratch);
  }
  // No Python object may be touched from here to the return. The destructor takes the lock back
  // even when the evaluation throws.
  py::gil_scoped_release release;
  return EvaluateFormula(formula, table, kResultParts, engine, scratch);
}

// A path as os.fspath gives it: str in the file system's encoding (with
// its escapes for undecodable bytes), or bytes as they are.
std::string PathBytes(py::handle path) {
  // os.fspath raises TypeError for anything but str, bytes or a path-like object, so `name` is one
  // of the first two below.
  py::object name = py::module_::import("os").attr("fspath")(path);
  if (PyUnicode_Check(name.ptr())) {
    // The encoder returns a new reference, so it is stolen rather than borrowed; null means that a
    // Python error is already set.
    name = py::reinterpret_steal<py::object>(PyUnicode_EncodeFSDefault(name.ptr()));
    if (!name) throw py::error_already_set();
  }
  return name.cast<std::string>();
}

// The way back from PathBytes: bytes that do not decode become the file system encoding's escapes
// again instead of failing.
py::str PathText(const std::string& path) {
  PyObject* text =
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// The formulas of an iterable, each held until the batch is done: another
// thread may change the list while the engine reads them.
class FormulaBatch {
 public:
  explicit FormulaBatch(py::handle formulas) {
    // Only exact lists and tuples are read by index. A subclass may define its own iteration, so
    // it takes the general path below.
    if (PyList_CheckExact(formulas.ptr()) || PyTuple_CheckExact(formulas.ptr())) {
      const py::ssize_t size = PySequence_Fast_GET_SIZE(formulas.ptr());
      objects_.reserve(static_cast<std::size_t>(size));
      bytes_.reserve(static_cast<std::size_t>(size));
      for (py::ssize_t i = 0; i < size; ++i) {
        // The item is a borrowed reference; reinterpret_borrow adds the count that Add then takes
        // over for the batch.
        Add(py::reinterpret_borrow<py::object>(PySequence_Fast_GET_ITEM(formulas.ptr(), i)));
      }
    } else {
      // A generator's strings may have no other owner, so the reference taken here can be all that
      // keeps their bytes valid.
      for (py::handle formula : py::iter(formulas)) {
        Add(py::reinterpret_borrow<py::object>(formula));
      }
    }
  }
  FormulaBatch(const FormulaBatch&) = delete;
  FormulaBatch& operator=(const FormulaBatch&) = delete;
  // Slots emptied by Take are null, which Py_XDECREF skips. The batch must be destroyed with the
  // interpreter's lock held, since the other slots give up a reference.
  ~FormulaBatch() {
    for (PyObject* object : objects_) Py_XDECREF(object);
  }

  std::size_t Size() const { return bytes_.size(); }
  std::string_view Bytes(std::size_t i) const { return bytes_[i]; }
  // The formula's str, which the batch no longer holds.
  py::object Take(std::size_t i) {
    // The reference moves to the caller and null stays behind, so it is not dropped twice. Take
    // each index once, and only after its bytes have been read; a second call would return an
    // empty object.
    return py::reinterpret_steal<py::object>(std::exchange(objects_[i], nullptr));
  }

 private:
  void Add(py::object formula) {
    // The size before the push is the formula's position, 0 for the first. If the conversion
    // throws, neither vector has grown, so equal indexes still mean the same formula.
    bytes_.push_back(FormulaBytes(formula, bytes_.size()));
    objects_.push_back(formula.release().ptr());
  }

  // Owned references kept as raw pointers, so that moving one out changes no count.
  std::vector<PyObject*> objects_;
  // Views into the strings of `objects_` at the same index, readable without the lock while those
  // references are held.
  std::vector<std::string_view> bytes_;
};

// Works in two passes: the engine fills plain C++ values without the lock, then the Python results
// are built with it held again.
py::list EvaluateResults(const SharedTable& table, FormulaBatch& batch) {
  std::vector<Evaluation> evaluations(batch.Size());
  {
    // The enclosing braces matter: they end the release before the list below is created.
    py::gil_scoped_release release;
    FormulaEngine engine;
    FormulaResult scratch;
    for (std::size_t i = 0; i < batch.Size(); ++i) {
      evaluations[i] = EvaluateFormula(batch.Bytes(i), *table, kResultParts, engine, scratch);
    }
  }
  // The new list has null slots, so each must be filled before Python code sees it.
  py::list results(batch.Size());
  for (std::size_t i = 0; i < batch.Size(); ++i) {
    // The string passes from the batch to its result, and the copied table pointer keeps the table
    // alive as long as the result.
    py::object result = py::cast(Result(batch.Take(i), table, std::move(evaluations[i])));
    // PyList_SET_ITEM takes over the reference and does not drop an old item, which suits only a
    // slot that is still null.
    PyList_SET_ITEM(results.ptr(), static_cast<py::ssize_t>(i), result.release().ptr());
  }
  return results;
}

// Fills two arrays of equal length without building a Python object per formula. If the second of
// three formulas has no mass, the masses are m, NaN, m and the mask True, False, True.
py::tuple EvaluateValues(const Tables& table, const FormulaBatch& batch) {
  const auto size = static_cast<py::ssize_t>(batch.Size());
  py::array_t<double> masses(size);
  py::array_t<bool> mask(size);
  // Both pointers are fetched while the lock is held; the loop then writes through them and leaves
  // the array objects alone.
  double* mass = masses.mutable_data();
  bool* ok = mask.mutable_data();
  {
    py::gil_scoped_release release;
    FormulaEngine engine;
    FormulaResult scratch;
    for (std::size_t i = 0; i < batch.Size(); ++i) {
      bool has_mass = false;
      // The try stands inside the loop, so an overflow costs one formula and the batch goes on;
      // `has_mass` is still false then. Any other exception ends the whole batch.
      try {
        engine.EvaluateInto(batch.Bytes(i), table.elements, table.isotopes, kResultParts, scratch);
        has_mass = scratch.HasMolarMass();
      } catch (const FloatOverflowError&) {
        // ERROR!, as for a single formula.
      }
      // A stored value has 40 significant bits and a binary exponent of at
      // most 127 in size, so the double holds it exactly.
      mass[i] = has_mass ? static_cast<double>(Extended(scratch.molar_mass))
                         : std::numeric_limits<double>::quiet_NaN();
      ok[i] = has_mass;
    }
  }
  return py::make_tuple(std::move(masses), std::move(mask));
}

py::tuple Rows(const ElementTable& table) {
  const py::object row_class = PackageClass("TableRow");
  // Table rows count from 1 and tuple slots from 0, so row 1 goes to slot 0.
  py::tuple rows(table.RowCount());
  for (int i = 1; i <= table.RowCount(); ++i) {
    const ElementRecord& record = table.Row(i);
    // Padding is cut from the view, not from the record: "H " gives "H", and a symbol of blanks
    // alone ends up empty.
    std::string_view symbol = record.symbol;
    while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
    // Names lose their leading blanks only; blanks at the end stay.
    std::string_view name = record.name;
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    rows[static_cast<std::size_t>(i - 1)] =
        row_class(py::int_(i), Text(symbol), Decimal(record.weight), Text(name));
  }
  return rows;
}

// The state behind Python's Table. Results share the same pointer, so they outlive the Table
// object they came from.
struct Table {
  SharedTable tables;
};

// The folder the package is installed in, where the shipped tables are.
std::string PackageFolder() {
  const py::object file = py::module_::import("pondera._core").attr("__file__");
  return PathBytes(py::module_::import("os.path").attr("dirname")(file));
}

// The isotopes.txt beside the element table, else the package's own, as
// pondera-calc finds it beside its table or installed.
std::string IsotopeFileFor(const std::string& element_table) {
  const py::module_ os_path = py::module_::import("os.path");
  // The path goes to os.path as bytes, and join refuses to mix bytes with str, so the file name is
  // wrapped as bytes too. "data/periodic.txt" leads to "data/isotopes.txt"; a bare "periodic.txt"
  // has an empty folder part and leads to the current folder.
  const py::bytes table_path(element_table);
  const py::object beside =
      os_path.attr("join")(os_path.attr("dirname")(table_path), py::bytes(kIsotopeFileName));
  // Only existence as a file is tested. A file here that later fails to load is not replaced by
  // the package's own.
  if (os_path.attr("isfile")(beside).cast<bool>()) return beside.cast<std::string>();
  return PackageFolder() + "/" + kIsotopeFileName;
}

}  // namespace

SharedTable LoadTable(const std::string& path) {
  auto table = std::make_shared<Tables>();
  try {
    table->elements.LoadFile(path);
  } catch (const PonderaError& failure) {
    // The failure may carry no place; the message then names the path as given, and the line is
    // None, as it is for line number 0.
    const FilePlace* place = PlaceOf(failure);
    const std::string where = place != nullptr ? place->Text() : path;
    const py::object line =
        place != nullptr && place->Line() != 0 ? py::object(py::int_(place->Line())) : py::none();
    py::object error = PackageClass("TableError")(where + ": " + WithFullStop(failure.what()),
                                                  PathText(path), line);
    // Sets the finished instance as the pending error, so its attributes reach the caller;
    // error_already_set then picks it up.
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
  }
  // A missing or bad isotope table stops nothing: only the exact masses
  // need it, and they give its reason.
  table->isotopes.LoadFile(IsotopeFileFor(path));
  return table;
}

const SharedTable& ShippedTable() {
  // Loaded once, with the interpreter's lock held; kept for the life of the
  // interpreter, as the results made on it may be.
  static const SharedTable* shipped = nullptr;
  // If loading throws, the pointer stays null and the next call tries again.
  if (shipped == nullptr) {
    shipped = new SharedTable(LoadTable(PackageFolder() + "/" + kElementFileName));
  }
  return *shipped;
}

py::object EvaluateToResult(const SharedTable& table, py::handle formula) {
  // The view points into the caller's string, which the caller's own reference must hold until the
  // evaluation ends.
  const std::string_view bytes = FormulaBytes(formula);
  return py::cast(
      Result(py::reinterpret_borrow<py::object>(formula), table, EvaluateOne(*table, bytes)));
}

py::object MolarMass(const Tables& table, py::handle formula) {
  const std::string_view bytes = FormulaBytes(formula);
  const Evaluation evaluation = EvaluateOne(table, bytes);
  if (evaluation.HasMolarMass()) return Decimal(evaluation.molar_mass);
  // An empty formula gets this fixed reason at place 0 instead of the evaluation's own.
  // RaiseFormulaError must not return, as no value follows the last call.
  if (bytes.empty()) RaiseFormulaError(formula, "The formula is empty", 0);
  RaiseFormulaError(formula, evaluation.reason, evaluation.place);
}

void BindTable(py::module_& module) {
  py::class_<Table>(module, "Table", R"(An element table: symbols, molar weights and names.

Table() loads the table the package ships; Table(path) loads a
periodic.txt of one's own (143 rows of two symbol characters, a weight
and a name). A table that cannot be read raises pondera.TableError naming
the file and the line. The exact masses take the isotopes.txt beside the
table, else the package's own. A table is only read after loading, so any number
of threads may evaluate on it at once.)")
      .def(py::init([](py::object path) {
             // Only None selects the shipped table, and tables made this way share one loaded
             // copy.
             if (path.is_none()) return Table{ShippedTable()};
             return Table{LoadTable(PathBytes(path))};
           }),
           py::arg("path") = py::none())
      .def(
          "evaluate",
          [](const Table& table, py::handle formula) {
            // Passes the shared pointer, because the result keeps the table; `molar_mass` needs
            // just a reference for the length of the call.
            return EvaluateToResult(table.tables, formula);
          },
          py::arg("formula"),
          "Evaluates one formula into a Result; a formula that gives no molar mass is a "
          "result too (ok is False, text is \"ERROR!\"). The formula must be a str.")
      .def(
          "molar_mass",
          [](const Table& table, py::handle formula) { return MolarMass(*table.tables, formula); },
          py::arg("formula"),
          "The molar mass of one formula in g/mol, exactly as stored, as decimal.Decimal. "
          "Raises pondera.FormulaError (with reason and place) where the window shows ERROR!.")
      .def(
          "evaluate_many",
          [](const Table& table, py::handle formulas, bool values) -> py::object {
            // The whole iterable is read before either branch, so an error while reading comes
            // before any evaluation.
            FormulaBatch batch(formulas);
            if (values) return EvaluateValues(*table.tables, batch);
            return EvaluateResults(table.tables, batch);
          },
          py::arg("formulas"), py::kw_only(), py::arg("values") = false,
          R"(Evaluates every formula of an iterable of str.

Returns a list of Results, or with values=True a pair of numpy arrays:
the molar masses as floats (each the stored value exactly; NaN where
there is none) and a boolean mask that is True where a formula gave a
molar mass. The formulas are read first; the engine then runs without
the interpreter's lock, so other threads go on meanwhile.)")
      .def_property_readonly(
          "path", [](const Table& table) { return PathText(table.tables->elements.LoadPath()); },
          "The file the table was read from, as an absolute path.")
      .def_property_readonly(
          "rows", [](const Table& table) { return Rows(table.tables->elements); },
          "The table's rows in order, each a TableRow of index (from 1), symbol, weight "
          "(decimal.Decimal, exactly as stored) and name.")
      .def("__len__", [](const Table& table) { return table.tables->elements.RowCount(); })
      .def("__repr__", [](const Table& table) {
        // Python's repr quotes the path and escapes what UTF-8 cannot hold, so the cast to
        // std::string works for undecodable names too. The form is <pondera.Table
        // '/data/periodic.txt', 143 rows>.
        return "<pondera.Table " +
               py::repr(PathText(table.tables->elements.LoadPath())).cast<std::string>() + ", " +
               std::to_string(table.tables->elements.RowCount()) + " rows>";
      });
}

}  // namespace pondera::python
