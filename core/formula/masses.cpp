// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/masses.h"

#include <algorithm>
#include <span>

#include "core/formula/exactmasssum.h"
#include "core/numbers/fixedwriter.h"
#include "core/table/groupatoms.h"

namespace pondera {

namespace {

using exact_mass::kMaxAtomCount;
using exact_mass::MultiplyCount;

// Symbols may be padded at the end and names at the start, so both are trimmed before they are
// joined: symbol "Ua" with name " User defined" gives "Ua (User defined)". A row whose name is
// empty or all spaces gives the bare symbol.
std::string RowName(const ElementRecord& row) {
  std::string_view symbol = row.symbol;
  while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
  std::string_view name = row.name;
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  return name.empty() ? std::string(symbol) : std::string(symbol) + " (" + std::string(name) + ")";
}

constexpr const char* kNominalTooLarge = "the nominal mass is too large to count";

std::string NoNaturalIsotopeReason(std::string_view element, const IsotopeTable& isotopes) {
  return std::string(element) +
         " has no isotope that occurs in nature: name one of its isotopes (" + "mass numbers " +
         isotopes.MassNumbersText(element) + ")";
}

// Adds one kind of atom to `sum`, by its symbol; false with a reason when
// the table cannot give it.
bool AddAtom(const FormulaAtom& atom, const IsotopeTable& isotopes, ExactMasses& masses,
             exact_mass::ExactMassSum& sum) {
  const std::string_view element = atom.Symbol();
  if (atom.mass_number != kNaturalComposition) {
    // A labelled atom is looked up by element and mass number together. When the table lacks it,
    // the reason lists the mass numbers it does have for the element, so the user can correct the
    // label.
    const Isotope* isotope = isotopes.Find(element, atom.mass_number);
    if (isotope == nullptr) {
      masses.reason = "the isotope table has no " + std::to_string(atom.mass_number) +
                      std::string(element) + " (mass numbers " + isotopes.MassNumbersText(element) +
                      ")";
      return false;
    }
    if (sum.AddIsotopeAtoms(*isotope, atom.count)) return true;
    masses.reason = kNominalTooLarge;
    return false;
  }
  const std::span<const NaturalIsotope> natural = isotopes.NaturalIsotopesOf(element);
  if (natural.empty()) {
    // No natural isotope has two causes, told apart here: the table knows nothing of the element,
    // or it has isotopes of it but none that occurs in nature. In the second case the formula can
    // still be computed once the atom is labelled, so the reason offers the mass numbers.
    masses.reason = isotopes.IsotopesOf(element).empty()
                        ? "the isotope table has no isotopes of " + std::string(element)
                        : NoNaturalIsotopeReason(element, isotopes);
    return false;
  }
  // The second highest abundance is worked out again for each entry; RowIsotopes keeps it per row
  // instead. Both ways end in the same AddNatural call, so they must go on passing it the same
  // values.
  if (sum.AddNatural(natural, exact_mass::NextAbundance(natural), atom.count)) return true;
  masses.reason = kNominalTooLarge;
  return false;
}

}  // namespace

// Finds the entry of this kind by a linear search, which also keeps the entries in the order first
// met. Letters after the second are ignored. A count of 0 for a new kind would still make an
// entry, so callers that want none must skip it.
bool FormulaAtoms::Add(std::string_view element, int mass_number, AtomCount count) {
  const std::array<char, 2> symbol{element.empty() ? '\0' : element[0],
                                   element.size() > 1 ? element[1] : '\0'};
  for (FormulaAtom& atom : atoms) {
    // Compared a letter at a time: a call to compare two bytes costs more.
    if (atom.symbol[0] == symbol[0] && atom.symbol[1] == symbol[1] &&
        atom.mass_number == mass_number) {
      // The limit is lowered by `count` rather than the two counts added, since an unsigned sum
      // would wrap and pass the test. With a limit of 2^64 - 1, holding 2^64 - 5 and adding 10
      // compares against 2^64 - 11 and is refused.
      if (atom.count > kMaxAtomCount - count) return false;
      atom.count += count;
      return true;
    }
  }
  FormulaAtom atom;
  atom.symbol = symbol;
  atom.mass_number = mass_number;
  atom.count = count;
  atoms.push_back(atom);
  return true;
}

// Labelled atoms are added first, then the rows at natural composition, so the labelled entries
// come first. On a failure part of the way through, the entries added so far and the charge stay
// in `atoms`: callers must ask Known() before using them.
void AtomsOfInto(const FormulaResult& result, const ElementTable& table, FormulaAtoms& atoms) {
  atoms.Clear();
  if (!result.HasMolarMass()) {
    atoms.reason = result.reason.empty() ? "the formula has no molar mass" : result.reason;
    return;
  }
  atoms.charge = result.charge;
  for (const IsotopeAtoms& isotope : result.isotopes) {
    if (isotope.count != 0 &&
        !atoms.Add(ElementSymbolOf(table.Row(isotope.row)), isotope.mass_number, isotope.count)) {
      atoms.reason = "there are too many atoms to count";
      return;
    }
  }
  for (const std::uint8_t row_index : result.NamedRows()) {
    const AtomCount count = result.counts[row_index];
    // This comes before the group test, so a user row counted zero times does not make the atoms
    // unknown.
    if (count == 0) continue;
    const ElementRecord& row = table.Row(row_index);
    if (!row.is_group) {
      if (!atoms.Add(ElementSymbolOf(row), kNaturalComposition, count)) {
        atoms.reason = "there are too many atoms to count";
        return;
      }
      continue;
    }
    const std::span<const GroupAtom> group = GroupAtoms(row);
    if (group.empty()) {
      atoms.reason = "the atoms of " + RowName(row) + " are not known, only its weight";
      return;
    }
    // Each atom of the group is multiplied by the group's count and merged with what is already
    // there: Me (CH3) twice beside one H adds 2 C and 6 H, and the H entry ends at 7. Both the
    // product and the sum can pass the limit, so both are checked.
    for (const GroupAtom& atom : group) {
      AtomCount total = 0;
      if (!MultiplyCount(atom.count, count, total) ||
          !atoms.Add(atom.element, kNaturalComposition, total)) {
        atoms.reason = "there are too many atoms to count";
        return;
      }
    }
  }
}

FormulaAtoms AtomsOf(const FormulaResult& result, const ElementTable& table) {
  FormulaAtoms atoms;
  AtomsOfInto(result, table, atoms);
  return atoms;
}

ExactMasses ExactMassesOf(const FormulaAtoms& atoms, const IsotopeTable& isotopes) {
  ExactMasses masses;
  if (!atoms.Known()) {
    masses.reason = atoms.reason;
    return masses;
  }
  if (!isotopes.Loaded()) {
    masses.reason = "the isotope table could not be read: " + isotopes.Problem();
    return masses;
  }
  exact_mass::ExactMassSum sum;
  for (const FormulaAtom& atom : atoms.atoms) {
    if (!AddAtom(atom, isotopes, masses, sum)) {
      // AddAtom has set the reason by now, so HasMasses() is false whatever is written here.
      sum.WritePartInto(masses);
      return masses;
    }
  }
  // The charge goes in once, at the end, because its electrons belong to the formula as a whole
  // and not to any one atom.
  sum.WriteInto(masses, atoms.charge);
  return masses;
}

// Rows are numbered from 1, so index 0 stays unused and the arrays have one place more than the
// rows. A skipped row keeps an empty span and an abundance of 0.
RowIsotopes::RowIsotopes(const ElementTable& table, const IsotopeTable& isotopes) {
  for (int row = 1; row <= table.RowCount(); ++row) {
    // A group's or user row's symbol is no element's.
    const std::string_view element = ElementSymbolOf(table.Row(row));
    if (element.empty()) continue;
    const auto index = static_cast<std::size_t>(row);
    natural_[index] = isotopes.NaturalIsotopesOf(element);
    next_abundance_[index] = exact_mass::NextAbundance(natural_[index]);
  }
}

bool ExactMassesOfRows(std::span<const RowAtoms> rows, std::int64_t charge,
                       const RowIsotopes& isotopes, ExactMasses& masses) {
  exact_mass::ExactMassSum sum;
  for (const RowAtoms& atoms : rows)
    if (!sum.AddNatural(isotopes.NaturalOf(atoms.row), isotopes.NextAbundanceOf(atoms.row),
                        atoms.count))
      return false;
  // `masses` is reused from formula to formula, so a reason left by an earlier one must go, or
  // HasMasses() would deny the new masses. On the false return above, `masses` has not been
  // touched and may still hold an earlier formula's values.
  masses.reason.clear();
  sum.WriteInto(masses, charge);
  return true;
}

namespace {

constexpr std::string_view kAdductForm = "write an adduct as [M+H]+, [M-H]-, [2M+Na]+ or [M+2H]2+";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at text[i], if any, into `value` (left as it was when
// there are none); false when they pass `limit`.
bool ReadCount(std::string_view text, std::size_t& i, std::uint64_t limit, std::uint64_t& value) {
  // No digits counts as success, so the caller's default stands: one molecule in "[M+H]+", a
  // charge of 1 after "]+".
  if (i >= text.size() || !IsDigit(text[i])) return true;
  std::uint64_t read = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    read = read * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Testing after each digit keeps the number from overflowing however long the text is: with a
    // limit of 99999, `read` never passes 999999 before the loop is left.
    if (read > limit) return false;
  }
  value = read;
  return true;
}

// The largest number of molecules and the largest charge an adduct may
// name: far beyond any ion a spectrometer sees, small enough that every
// product stays exact.
constexpr std::uint64_t kMaxMolecules = 99999;
constexpr std::uint64_t kMaxAdductCharge = 99999;

std::string ReadAdductCharge(std::string_view text, std::size_t i, Adduct& adduct) {
  std::uint64_t charge = 1;
  // Zero is refused because the m/z is later divided by this charge.
  if (!ReadCount(text, i, kMaxAdductCharge, charge) || charge == 0)
    return "the charge after \"]\" is not a number from 1 to 99999";
  // The sign must be the very last character. When the text ends before a sign, the first
  // comparison already fails, so text[i] is not read past the end. For "]2-" the digits give 2,
  // the sign stands last, and the charge becomes -2.
  if (i + 1 != text.size() || (text[i] != '+' && text[i] != '-'))
    return "the charge after \"]\" ends in + or -, as in ]+ or ]2-: " + std::string(kAdductForm);
  adduct.charge =
      text[i] == '-' ? -static_cast<std::int64_t>(charge) : static_cast<std::int64_t>(charge);
  return {};
}

// A part joins the adduct only after passing every test: it has a molar mass, no charge of its
// own, and atoms that are all known. Charges are refused here so that the one after "]" is the
// ion's only charge.
std::string ReadAdductPart(std::string_view part, int sign, const ElementTable& table,
                           Adduct& adduct) {
  if (part.empty()) return "a + or - is not followed by a formula: " + std::string(kAdductForm);
  Adduct::Part read;
  read.sign = sign;
  const FormulaResult result = Evaluate(part, table);
  if (!result.HasMolarMass()) return "\"" + std::string(part) + "\": " + result.reason;
  if (result.charge != 0)
    return "\"" + std::string(part) + "\" carries a charge; the adduct's charge stands after \"]\"";
  AtomsOfInto(result, table, read.atoms);
  if (!read.atoms.Known()) return "\"" + std::string(part) + "\": " + read.atoms.reason;
  adduct.parts.push_back(std::move(read));
  return {};
}

std::string ReadAdductInto(std::string_view text, const ElementTable& table, Adduct& adduct) {
  // The last "]" closes the adduct, so a part's formula may hold brackets of its own.
  const std::size_t close = text.rfind(']');
  if (text.empty() || text[0] != '[' || close == std::string_view::npos)
    return std::string(kAdductForm);
  std::size_t i = 1;
  if (!ReadCount(text, i, kMaxMolecules, adduct.molecules) || adduct.molecules == 0)
    return "the number of molecules before M is not one from 1 to 99999";
  if (i >= close || text[i] != 'M')
    return "an adduct names the molecule M: " + std::string(kAdductForm);
  ++i;
  while (i < close) {
    if (text[i] != '+' && text[i] != '-') return std::string(kAdductForm);
    const int sign = text[i] == '-' ? -1 : 1;
    // A part runs to the next + or - or to the closing bracket, so its formula cannot hold a sign.
    // In "[M+Na+]+" the second + starts a part that is empty, and ReadAdductPart gives the reason.
    const std::size_t start = ++i;
    while (i < close && text[i] != '+' && text[i] != '-') ++i;
    std::string reason = ReadAdductPart(text.substr(start, i - start), sign, table, adduct);
    if (!reason.empty()) return reason;
  }
  return ReadAdductCharge(text, close + 1, adduct);
}

// n M with the parts added, then the parts taken away; false, with the
// reason, when a part takes away atoms the rest does not hold.
bool IonAtoms(const FormulaAtoms& molecule, const Adduct& adduct, FormulaAtoms& ion) {
  for (const FormulaAtom& atom : molecule.atoms) {
    AtomCount count = 0;
    if (!MultiplyCount(atom.count, adduct.molecules, count) ||
        !ion.Add(atom.Symbol(), atom.mass_number, count)) {
      ion.reason = "there are too many atoms to count";
      return false;
    }
  }
  // Additions go first so that the order written does not matter: "[M-H+2H]+" of CO2 gains 2 H and
  // then loses 1, where taking away first would find no H to take.
  for (const Adduct::Part& part : adduct.parts) {
    if (part.sign < 0) continue;
    for (const FormulaAtom& atom : part.atoms.atoms) {
      if (!ion.Add(atom.Symbol(), atom.mass_number, atom.count)) {
        ion.reason = "there are too many atoms to count";
        return false;
      }
    }
  }
  for (const Adduct::Part& part : adduct.parts) {
    if (part.sign > 0) continue;
    for (const FormulaAtom& taken : part.atoms.atoms) {
      // The mass number must match too: a part's unlabelled H is not taken from atoms labelled as
      // one isotope of H.
      const auto held = std::find_if(ion.atoms.begin(), ion.atoms.end(), [&](const FormulaAtom& a) {
        return a.Symbol() == taken.Symbol() && a.mass_number == taken.mass_number;
      });
      // Besides giving the reason, this keeps the unsigned subtraction below from wrapping round
      // to a huge count.
      if (held == ion.atoms.end() || held->count < taken.count) {
        ion.reason = adduct.text + " takes away more " + std::string(taken.Symbol()) +
                     " than the molecule holds";
        return false;
      }
      held->count -= taken.count;
    }
  }
  // Kinds taken away completely are dropped only after all the parts are done, so the test for an
  // ion without atoms sees what is left: "[M-H2O]+" of H2O itself ends with none.
  std::erase_if(ion.atoms, [](const FormulaAtom& a) { return a.count == 0; });
  if (ion.atoms.empty()) {
    ion.reason = adduct.text + " leaves no atoms";
    return false;
  }
  return true;
}

// `charge` must not be 0 when there are masses. ReadAdductCharge refuses 0, and the overload for a
// formula's own charge returns early for a neutral one.
MassToCharge MassOverCharge(const ExactMasses& masses, std::int64_t charge) {
  MassToCharge result;
  if (!masses.HasMasses()) {
    result.reason = masses.reason;
    return result;
  }
  // The size is taken in unsigned arithmetic, since negating the smallest std::int64_t would
  // overflow. For -3, 0 - (2^64 - 3) wraps to 3.
  const std::uint64_t size =
      charge < 0 ? 0 - static_cast<std::uint64_t>(charge) : static_cast<std::uint64_t>(charge);
  // The electrons are already counted in the monoisotopic mass, so only the division is left.
  result.value = masses.monoisotopic / Extended(size);
  return result;
}

}  // namespace

AdductReading ReadAdduct(std::string_view text, const ElementTable& table) {
  AdductReading reading;
  reading.adduct.text = std::string(text);
  reading.reason = ReadAdductInto(text, table, reading.adduct);
  // ReadAdductInto may stop after filling part of the adduct, so its fields count only when the
  // reason is empty. The text is put in front here, once for every reason.
  if (!reading.Read()) reading.reason = "adduct \"" + std::string(text) + "\": " + reading.reason;
  return reading;
}

MassToCharge MassToChargeOf(const FormulaAtoms& atoms, const IsotopeTable& isotopes) {
  // Unknown atoms go on even when the charge is 0, so that the reason given is why they are
  // unknown and not the missing charge.
  if (atoms.Known() && atoms.charge == 0) {
    MassToCharge none;
    none.reason = "the formula has no charge: write one, as in Na+ or SO4^2-, or an adduct";
    return none;
  }
  return MassOverCharge(ExactMassesOf(atoms, isotopes), atoms.charge);
}

FormulaAtoms IonAtomsOf(const FormulaAtoms& molecule, const Adduct& adduct) {
  FormulaAtoms ion;
  if (!molecule.Known()) {
    ion.reason = molecule.reason;
  } else if (molecule.charge != 0) {
    ion.reason = "the formula carries a charge, and " + adduct.text +
                 " is an adduct of a neutral molecule M";
  } else if (IonAtoms(molecule, adduct, ion)) {
    ion.charge = adduct.charge;
    return ion;
  }
  // IonAtoms may have stopped with some atoms already added, so they are cleared: a failed ion has
  // a reason, no atoms and a charge of 0.
  ion.atoms.clear();
  return ion;
}

MassToCharge MassToChargeOf(const FormulaAtoms& atoms, const Adduct& adduct,
                            const IsotopeTable& isotopes) {
  const FormulaAtoms ion = IonAtomsOf(atoms, adduct);
  if (!ion.Known()) {
    MassToCharge none;
    none.reason = ion.reason;
    return none;
  }
  // The ion carries the adduct's charge, so ExactMassesOf counts its electrons, and the same
  // charge then divides the mass.
  return MassOverCharge(ExactMassesOf(ion, isotopes), adduct.charge);
}

std::string ExactMassText(Extended mass) { return FormatFixed(mass, kExactMassDecimals); }

}  // namespace pondera
