// SPDX-License-Identifier: GPL-3.0-or-later
#include "python/result.h"

#include <functional>
#include <optional>

#include "core/commands/solutions.h"
#include "core/errors.h"
#include "python/pyconvert.h"

namespace pondera::python {

namespace {

// Work on a long formula lets other threads run meanwhile.
constexpr std::size_t kLongFormulaBytes = 4096;

// Compares the owned `symbol`, as WorkOutDetails blanks the one inside `row`. The two texts of a
// line are left out because they are formatted from the numbers compared here.
bool SameRow(const CompositionLine& a, const CompositionLine& b) {
  return a.symbol == b.symbol && a.row.name == b.row.name && a.row.count == b.row.count &&
         a.row.grams_per_mole == b.row.grams_per_mole && a.row.percent == b.row.percent;
}

// The two exact masses are compared by their six-decimal texts, which is the form the properties
// give out. The atoms are compared as well, since an m/z is computed from them and could differ
// where the texts agree.
bool SameMasses(const Details& a, const Details& b) {
  return a.masses.reason == b.masses.reason && a.masses.nominal == b.masses.nominal &&
         a.monoisotopic_text == b.monoisotopic_text &&
         a.most_abundant_text == b.most_abundant_text && a.atoms == b.atoms &&
         a.uncertainty_overflow == b.uncertainty_overflow &&
         a.uncertainty.known == b.uncertainty.known &&
         a.uncertainty.standard == b.uncertainty.standard &&
         a.uncertainty.unknown_reason == b.uncertainty.unknown_reason;
}

// The flags and texts are compared before the rows. The form of std::equal with both ends gives
// false for lists of different length instead of reading past the shorter one.
bool SameDetails(const Details& a, const Details& b) {
  return a.checklist == b.checklist && a.tokens == b.tokens &&
         a.composition_overflow == b.composition_overflow && SameMasses(a, b) &&
         std::equal(a.composition.begin(), a.composition.end(), b.composition.begin(),
                    b.composition.end(), SameRow);
}

// Covers each data field of Evaluation. A field added there needs a term here, or results that
// show different things would compare equal.
bool SameEvaluation(const Evaluation& a, const Evaluation& b) {
  return a.status == b.status && a.overflow == b.overflow && a.molar_mass == b.molar_mass &&
         a.charge == b.charge && a.total == b.total && a.bad_token == b.bad_token &&
         a.reason == b.reason && a.place == b.place && a.text == b.text;
}

// The message is the engine's overflow text, closed with a full stop, followed by the sentence in
// `what` that says which value was too large. It does not return, so callers need no return after
// it.
[[noreturn]] void RaiseOverflow(const std::string& what) {
  PyErr_SetString(PyExc_OverflowError,
                  (WithFullStop(FloatOverflowError().what()) + " " + what).c_str());
  throw py::error_already_set();
}

// A tuple, not a list, so that a caller cannot change what the result gave out.
py::tuple Strings(const std::vector<std::string>& texts) {
  py::tuple out(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) out[i] = Text(texts[i]);
  return out;
}

py::object Composition(const Result& result) {
  const Details& details = result.WorkedOut();
  // The flag is tested first because WorkOutDetails empties the rows on overflow; without the test
  // the caller would get an empty tuple, the same as for a formula without a molar mass.
  if (details.composition_overflow) {
    RaiseOverflow("A part of the composition is too large to store.");
  }
  const py::object row_class = PackageClass("CompositionRow");
  py::tuple rows(details.composition.size());
  for (std::size_t i = 0; i < details.composition.size(); ++i) {
    const CompositionLine& line = details.composition[i];
    // The order of the arguments must match the fields of the package's CompositionRow. The symbol
    // comes from the line's own string, the name from the table that the result keeps alive. Mass
    // and percent go out as exact decimals, with the rounded texts beside them.
    rows[i] = row_class(Text(line.symbol), Text(line.row.name), py::int_(line.row.count),
                        Decimal(line.row.grams_per_mole), Decimal(line.row.percent),
                        Text(line.mass_text), Text(line.percent_text));
  }
  return rows;
}

// `value` is built before this test runs, so the expression a caller passes is worked out for a
// failed or empty formula too and must not throw there. ValueText, for one, gives an empty string
// in that case.
py::object WhenMass(const Result& result, py::object value) {
  return result.Evaluated().HasMolarMass() ? std::move(value) : py::none();
}

// An empty formula has not failed, so it gives None here just as a formula with a molar mass does.
py::object WhenFailed(const Result& result, py::object value) {
  return result.Evaluated().Failed() ? std::move(value) : py::none();
}

// What the properties about masses and the bench give for a result with
// no molar mass: pondera.FormulaError, as pondera.molar_mass raises it.
void RequireMolarMass(const Result& result) {
  const Evaluation& evaluation = result.Evaluated();
  if (evaluation.HasMolarMass()) return;
  // An empty formula carries no reason of its own, so the words are supplied here, with place 0
  // for the whole formula. The call does not return; the line below is reached for a real ERROR!
  // alone.
  if (!evaluation.Failed()) RaiseFormulaError(result.Formula(), "The formula is empty", 0);
  RaiseFormulaError(result.Formula(), evaluation.reason, evaluation.place);
}

// Gives null without a molar mass and raises OverflowError when the value could not be stored, so
// the three uncertainty properties agree on both cases. The pointer leads into the details the
// result keeps and is valid while the result lives. A value that is merely not known still comes
// back, with `known` false.
const MolarMassUncertainty* UncertaintyOf(const Result& result) {
  if (!result.Evaluated().HasMolarMass()) return nullptr;
  const Details& details = result.WorkedOut();
  if (details.uncertainty_overflow) RaiseOverflow("The uncertainty is too large to store.");
  return &details.uncertainty;
}

py::object MassToCharge(const Result& result, py::handle adduct) {
  // Has to come first: WorkOutDetails fills in the atoms only for a formula with a molar mass.
  RequireMolarMass(result);
  const Details& details = result.WorkedOut();
  const Tables& tables = result.TablesUsed();
  pondera::MassToCharge mz;
  if (adduct.is_none()) {
    // With no adduct the charge is the one the formula itself carries, so a neutral formula ends
    // in the ValueError below.
    mz = MassToChargeOf(details.atoms, tables.isotopes);
  } else {
    const std::string_view text = ArgumentText(adduct, "adduct");
    // The element table is needed to read the adduct, and the isotope table further down to weigh
    // it. Text that cannot be read stops here with the reader's own reason.
    const AdductReading reading = ReadAdduct(text, tables.elements);
    if (!reading.Read()) {
      throw py::value_error(reading.reason);
    }
    mz = MassToChargeOf(details.atoms, reading.adduct, tables.isotopes);
  }
  // Both branches meet here, so a missing value is reported in the same way with or without an
  // adduct.
  if (!mz.HasValue()) throw py::value_error(mz.reason);
  // Goes through the six-decimal text, so the Decimal has those six decimals and not the long
  // binary tail of the stored value.
  return DecimalOf(ExactMassText(mz.value));
}

// A field of the Solutions window, read as it reads its text: "0.1 M",
// "250 mL"; what it cannot use is a ValueError that names the argument.
BenchReading BenchField(BenchQuantity quantity, py::handle text, const char* name) {
  const std::string_view field = ArgumentText(text, name);
  BenchReading reading = ReadBenchField(quantity, field);
  // Tested before Usable(), so that a blank field gets a message asking for a value with its unit,
  // naming the argument and quoting what was given.
  if (reading.empty) {
    throw py::value_error(std::string(name) + " needs a value with its unit, not \"" +
                          std::string(field) + "\"");
  }
  if (!reading.Usable()) throw py::value_error(std::string(name) + ": " + reading.error);
  return reading;
}

// Purity is a percentage, not a fraction: None means 100, and "98 %" is read like the other bench
// fields, with errors that name "purity".
StoredReal BenchPurity(py::handle text) {
  if (text.is_none()) return StoredReal(Extended(100));
  return BenchField(BenchQuantity::kPurity, text, "purity").value;
}

// "6.242 g" as pondera.Amount: the number, its unit and the text.
py::object AmountOf(const BenchResult& computed, std::string (*format)(StoredReal)) {
  // An error found by the computation itself, after each field was read well, becomes a ValueError
  // without an argument's name.
  if (!computed.Ok()) throw py::value_error(computed.error);
  const std::string text = format(computed.value);
  // Splits at the first blank alone: "6.242 g" gives the number 6.242 and the unit "g", and a unit
  // with blanks of its own stays whole. The number is therefore the rounded one shown in the text,
  // not the stored value.
  const std::size_t blank = text.find(' ');
  return PackageClass("Amount")(DecimalOf(std::string_view(text).substr(0, blank)),
                                Text(std::string_view(text).substr(blank + 1)), Text(text));
}

py::object MassToWeigh(const Result& result, py::handle concentration, py::handle volume,
                       py::handle purity) {
  // The molar mass is checked before the arguments, and these are read one after the other. A call
  // with several mistakes reports the formula first, then the concentration, the volume and the
  // purity.
  RequireMolarMass(result);
  const Concentration wanted =
      BenchField(BenchQuantity::kConcentration, concentration, "concentration").AsConcentration();
  const StoredReal litres = BenchField(BenchQuantity::kVolume, volume, "volume").value;
  const StoredReal percent = BenchPurity(purity);
  try {
    // The namespace is spelled out because the plain name would find this function, not the
    // engine's. The formatting happens inside the try as well, so an overflow there is reported in
    // the same way.
    return AmountOf(pondera::MassToWeigh(wanted, litres, percent, result.Evaluated().molar_mass),
                    FormatMass);
  } catch (const FloatOverflowError&) {
    RaiseOverflow("The mass to weigh is too large to store.");
  }
}

py::object ConcentrationMade(const Result& result, py::handle mass, py::handle volume,
                             py::handle purity) {
  // Same order as in MassToWeigh: the formula first, then mass, volume and purity, so the first
  // unusable argument is the one named.
  RequireMolarMass(result);
  const StoredReal grams = BenchField(BenchQuantity::kMass, mass, "mass").value;
  const StoredReal litres = BenchField(BenchQuantity::kVolume, volume, "volume").value;
  const StoredReal percent = BenchPurity(purity);
  try {
    // Differs from MassToWeigh in the engine function and in the formatter, which chooses the unit
    // of the Amount along with its digits.
    return AmountOf(
        pondera::ConcentrationMade(grams, litres, percent, result.Evaluated().molar_mass),
        FormatConcentration);
  } catch (const FloatOverflowError&) {
    RaiseOverflow("The concentration is too large to store.");
  }
}

}  // namespace

// Works the details out at the first call and keeps them, so a property that needs none of them
// costs no second evaluation. `details_` is read and set with the interpreter's lock held; the
// lock is given up only while a long formula is evaluated.
const Details& Result::WorkedOut() const {
  if (details_ == nullptr) {
    // Fetched while the lock is held, since it calls into Python. The bytes stay valid without the
    // lock because `formula_` keeps the str alive.
    const std::string_view formula = FormulaBytes(formula_);
    std::shared_ptr<const Details> details;
    if (formula.size() >= kLongFormulaBytes) {
      // Lasts to the end of this block, so the lock is back before `details_` is looked at again.
      // Nothing inside may touch a Python object; WorkOutDetails works on the bytes and the
      // constant tables.
      py::gil_scoped_release release;
      details = std::make_shared<const Details>(WorkOutDetails(formula, *table_));
    } else {
      details = std::make_shared<const Details>(WorkOutDetails(formula, *table_));
    }
    // Another thread may have worked them out meanwhile: the same parts.
    if (details_ == nullptr) details_ = std::move(details);
  }
  // The details stored first stay in place even when two threads computed them, so a reference
  // handed out earlier is not left dangling.
  return *details_;
}

// Goes from cheap to costly: the formulas and the values at hand first, then whether both share
// one table. Only for different tables are the details compared, which may evaluate both formulas
// again.
bool Result::operator==(const Result& other) const {
  if (!formula_.equal(other.formula_) || !SameEvaluation(evaluation_, other.evaluation_)) {
    return false;
  }
  // The rest follows from the formula and the table.
  return table_ == other.table_ || SameDetails(WorkedOut(), other.WorkedOut());
}

// Built only from parts that operator== compares too, so equal results have equal hashes. Results
// that differ just in their details share a hash, which is allowed; adding the table's address
// here would break the rule for equal results on two tables.
py::ssize_t Result::Hash() const {
  const std::size_t parts[] = {
      static_cast<std::size_t>(py::hash(formula_)), std::hash<std::string>()(evaluation_.text),
      std::hash<std::string>()(evaluation_.reason), std::hash<std::int64_t>()(evaluation_.charge)};
  std::size_t hash = 0;
  // Multiplies first, then mixes in the part, so the order of the parts matters. The first round
  // leaves the formula's hash as it is, since 0 times the factor is 0. The arithmetic is unsigned
  // and wraps around without harm.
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

// As Repr, but with the formula unquoted and no brackets; an empty formula prints as an empty
// string.
py::str Result::Str() const {
  std::string text = formula_.cast<std::string>();
  if (evaluation_.HasMolarMass()) {
    text += ' ' + evaluation_.text + " g/mol";
  } else if (!evaluation_.text.empty()) {
    text += ' ' + evaluation_.text;
  }
  return Text(text);
}

// No constructor is bound, so Python code gets results from the evaluating functions alone.
// Properties built on Evaluated() read values already at hand; those built on WorkedOut() may
// evaluate the formula again at their first use.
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
            // Two cases end in None: no failure, and a failure with place 0, which concerns the
            // whole formula.
            const std::size_t place = r.Evaluated().place;
            return WhenFailed(r, place == 0 ? py::object(py::none()) : py::int_(place));
          },
          "The 1-based place, in characters, of the character the reason is about; None when "
          "it is about the whole formula or there is no error.")
      .def_property_readonly(
          "failed_token",
          [](const Result& r) {
            // Token 0 means that no single token is to blame. An overflow is such a case:
            // EvaluateFormula returns before it sets the number.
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
      .def_property_readonly(
          "monoisotopic_mass",
          [](const Result& r) -> py::object {
            // The molar mass is tested first, so a failed or empty formula gives None without its
            // details being worked out. The text is empty when there are no masses and must not
            // reach Decimal.
            if (!r.Evaluated().HasMolarMass() || !r.WorkedOut().masses.HasMasses())
              return py::none();
            return DecimalOf(r.WorkedOut().monoisotopic_text);
          },
          "The monoisotopic mass in u, each atom at its most abundant isotope (a labelled one "
          "at its own) and the electrons of a charge counted, with the six decimals "
          "pondera-calc --masses writes (decimal.Decimal); None without one, and "
          "masses_reason says why.")
      .def_property_readonly(
          "nominal_mass",
          [](const Result& r) -> py::object {
            if (!r.Evaluated().HasMolarMass() || !r.WorkedOut().masses.HasMasses())
              return py::none();
            // A whole number, so it goes out as int and not as Decimal.
            return py::int_(r.WorkedOut().masses.nominal);
          },
          "The sum of the mass numbers of those isotopes; None without exact masses.")
      .def_property_readonly(
          "most_abundant_mass",
          [](const Result& r) -> py::object {
            if (!r.Evaluated().HasMolarMass() || !r.WorkedOut().masses.HasMasses())
              return py::none();
            // Can differ from the monoisotopic mass: with many atoms of one element, a mixture of
            // its isotopes may be more probable than the commonest isotope throughout.
            return DecimalOf(r.WorkedOut().most_abundant_text);
          },
          "The mass in u of the single most probable isotopologue, with six decimals; None "
          "without exact masses.")
      .def_property_readonly(
          "masses_reason",
          [](const Result& r) -> py::object {
            // The second test is the reverse of the one for the masses, so with a molar mass
            // either the masses or this reason is given, not both.
            if (!r.Evaluated().HasMolarMass() || r.WorkedOut().masses.HasMasses())
              return py::none();
            return Text(r.WorkedOut().masses.reason);
          },
          "Why a formula with a molar mass has no exact masses (a row of one's own, whose "
          "atoms are not known; no isotope table); None otherwise.")
      .def("mz", &MassToCharge, py::arg("adduct") = py::none(),
           R"doc(The m/z in u per elementary charge, with six decimals, as decimal.Decimal.

Without an adduct, that of the formula's own charge (SO4^2- gives its
monoisotopic mass over 2); with one, that of an adduct of the neutral
formula as mass spectrometry writes it: "[M+H]+", "[M-H]-", "[2M+Na]+",
"[M+2H]2+". Raises ValueError with the reason where there is none (a
neutral formula without an adduct, an adduct that cannot be read, atoms
that are not known) and pondera.FormulaError for a formula without a
molar mass.)doc")
      .def_property_readonly(
          "uncertainty",
          [](const Result& r) -> py::object {
            const MolarMassUncertainty* u = UncertaintyOf(r);
            // The stored value is used only when `known` is set; otherwise the answer is None and
            // uncertainty_reason has the words.
            return u != nullptr && u->known ? Decimal(u->standard) : py::none();
          },
          "The molar mass's standard uncertainty in g/mol (k = 1) from IUPAC's standard atomic "
          "weights, exactly as stored, as decimal.Decimal; None when it is not known "
          "(uncertainty_reason says why) or there is no molar mass.")
      .def_property_readonly(
          "uncertainty_text",
          [](const Result& r) -> py::object {
            const MolarMassUncertainty* u = UncertaintyOf(r);
            // Unlike the number, the text is also given when the uncertainty is not known, so None
            // here means that there is no molar mass.
            return u != nullptr ? py::object(Text(UncertaintyText(*u))) : py::none();
          },
          "The uncertainty as pondera-calc --uncertainty writes it, two significant digits "
          "(\"0.0038\") or \"unknown\"; None without a molar mass.")
      .def_property_readonly(
          "uncertainty_reason",
          [](const Result& r) -> py::object {
            const MolarMassUncertainty* u = UncertaintyOf(r);
            return u != nullptr && !u->known ? py::object(Text(u->unknown_reason)) : py::none();
          },
          "Why the uncertainty is not known (\"Tc has no standard atomic weight\"); None "
          "otherwise.")
      .def("mass_to_weigh", &MassToWeigh, py::arg("concentration"), py::arg("volume"),
           py::arg("purity") = py::none(),
           R"doc(What to weigh for a solution, as the Solutions window and
pondera-calc --concentration show it: a pondera.Amount such as
Amount(value=Decimal('6.242'), unit='g', text='6.242 g').

The arguments are texts with their units, as the window's fields take
them: concentration "0.1 M", "5 mM", "10 mg/mL", "0.9 % (w/v)"; volume
"250 mL", "1 L", "50 uL"; purity "98 %" (100 % when left out). A text
that cannot be used raises ValueError naming it and saying how to write
it; a formula without a molar mass raises pondera.FormulaError.)doc")
      .def("concentration_made", &ConcentrationMade, py::arg("mass"), py::arg("volume"),
           py::arg("purity") = py::none(),
           R"doc(The concentration that a mass of the substance makes up to a
volume, as a pondera.Amount ("100.1 mM"); mass "1.5 g", "250 mg", the
volume and purity as for mass_to_weigh.)doc")
      .def("__eq__",
           [](const Result& a, py::handle b) -> py::object {
             // NotImplemented lets Python try the other operand and then fall back to identity, so
             // comparing a result with a str gives False instead of raising TypeError.
             if (!py::isinstance<Result>(b))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             // Cast to a reference, so the other result is not copied and any details it works out
             // are kept in it for later use.
             return py::bool_(a == b.cast<const Result&>());
           })
      .def("__hash__", &Result::Hash)
      .def("__repr__", &Result::Repr)
      .def("__str__", &Result::Str);
}

}  // namespace pondera::python
