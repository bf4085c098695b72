// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/pyconvert.h"

#include "python/evaluation.h"

namespace pondera::python {

namespace {

// The argument's name in a message: `name`, or the batch's item
// "formulas[3]". Only made for a message: a batch checks every item.
std::string Named(const char* name, std::size_t index) {
  return index == kNoIndex ? name : "formulas[" + std::to_string(index) + "]";
}

// Checks the type, then the encoding, then the length. The view points into the UTF-8 buffer that
// the str itself keeps, so nothing is copied or freed here, and the caller must hold the object
// while using it.
std::string_view StrBytes(py::handle text, const char* name, std::size_t index) {
  PyObject* object = text.ptr();
  if (!PyUnicode_Check(object)) {
    const std::string what = Named(name, index);
    if (PyBytes_Check(object) || PyByteArray_Check(object) || PyMemoryView_Check(object)) {
      throw py::type_error(what + " must be str, not " + Py_TYPE(object)->tp_name +
                           ": decode the bytes first, as in data.decode(\"utf-8\")");
    }
    throw py::type_error(what + " must be str, not " + Py_TYPE(object)->tp_name);
  }
  Py_ssize_t size = 0;
  const char* bytes = PyUnicode_AsUTF8AndSize(object, &size);
  // Python has already set the error, such as UnicodeEncodeError for a lone surrogate; this only
  // carries it on.
  if (bytes == nullptr) throw py::error_already_set();
  const auto length = static_cast<std::size_t>(size);
  // Counts bytes, not characters: "é" counts as two. The shift by 20 turns bytes into MiB for the
  // message.
  if (length > MaxFormulaBytes()) {
    throw py::value_error(Named(name, index) + " is longer than " +
                          std::to_string(MaxFormulaBytes() >> 20) + " MiB");
  }
  return {bytes, length};
}

}  // namespace

std::string_view FormulaBytes(py::handle formula, std::size_t index) {
  return StrBytes(formula, "formula", index);
}

std::string_view ArgumentText(py::handle text, const char* name) {
  return StrBytes(text, name, kNoIndex);
}

py::str Text(std::string_view text) {
  PyObject* decoded =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (decoded == nullptr) throw py::error_already_set();
  // The decoder returned a new reference, so it is taken over without another increment.
  return py::reinterpret_steal<py::str>(decoded);
}

py::object DecimalOf(std::string_view digits) {
  // Looked up once and kept for the life of the interpreter.
  static PyObject* decimal_class =
      py::object(py::module_::import("decimal").attr("Decimal")).release().ptr();
  // The static reference is never given back, so no destructor touches Python at exit; borrowing
  // adds a reference for this call alone.
  return py::reinterpret_borrow<py::object>(decimal_class)(Text(digits));
}

py::object Decimal(StoredReal value) { return DecimalOf(ExactDecimalText(value)); }

// Looked up at each call, because the package's __init__ adds these classes around the compiled
// module.
py::object PackageClass(const char* name) { return py::module_::import("pondera").attr(name); }

void RaiseFormulaError(py::handle formula, const std::string& reason, std::size_t place) {
  // Place 0 stands for the formula as a whole and becomes None.
  py::object error = PackageClass("FormulaError")(
      py::reinterpret_borrow<py::object>(formula), Text(reason),
      place == 0 ? py::object(py::none()) : py::object(py::int_(place)));
  // The error must be pending before the throw, since error_already_set fetches it from Python.
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

}  // namespace pondera::python
