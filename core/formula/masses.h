// SPDX-License-Identifier: GPL-3.0-or-later
// The exact masses of a formula, from its atoms and the isotope table: the
// monoisotopic mass, the nominal mass, the mass of the most abundant
// isotopologue, and the m/z of the formula's own charge or of an adduct
// ("[M+H]+", "[2M+Na]+", "[M-H]-"). Masses are in u, computed with
// Extended, and written with six decimals, enough to tell 1e-6 u apart. A
// formula whose atoms are not all known (a user row of the element table),
// or a missing isotope table, gives a reason instead. Plain functions of
// their arguments: any number of threads may use them at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/formula.h"
#include "core/numbers/extended.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"

namespace pondera {

// The electron's mass in u, the same CODATA digits the molar mass counts
// for a charge, unrounded.
inline constexpr Extended kElectronMass = DecimalConstant("0.000548579909");

// The mass numbers a label may name, as the isotope table holds them; 0
// stands for the element's natural composition.
inline constexpr int kNaturalComposition = 0;

// Atoms of one kind: an element at its natural composition, or one isotope
// of it, and how many.
struct FormulaAtom {
  std::array<char, 2> symbol{};  // "C" is {'C', '\0'}, "Cl" is {'C', 'l'}
  int mass_number = kNaturalComposition;
  AtomCount count = 0;

  std::string_view Symbol() const {
    return {symbol.data(), symbol[1] == '\0' ? std::size_t{1} : std::size_t{2}};
  }
  friend bool operator==(const FormulaAtom&, const FormulaAtom&) = default;
};

// The atoms of a formula, one entry per element and mass number in the
// order first met, its charge, and why they are not all known.
struct FormulaAtoms {
  std::vector<FormulaAtom> atoms;
  std::int64_t charge = 0;
  // Empty when every atom is known; otherwise why not, naming the row:
  // "Ua ( User defined) is a row of one's own, whose atoms are not known".
  std::string reason;

  bool Known() const { return reason.empty(); }
  // Adds `count` atoms of an element (1 or 2 letters), of one isotope of it
  // or, with kNaturalComposition, at its natural composition. Returns false,
  // adding nothing, when the total for that kind would pass 2^64 - 1.
  bool Add(std::string_view element, int mass_number, AtomCount count);
  void Clear() {
    atoms.clear();
    charge = 0;
    reason.clear();
  }
  friend bool operator==(const FormulaAtoms&, const FormulaAtoms&) = default;
};

// The atoms of a result with a molar mass: each element row's atoms, and a
// shipped group's atoms (Me is CH3) times its count. A user row, or a
// group row that was edited, makes the atoms unknown, with a reason that
// names it. Written into `atoms`, whose storage is reused.
void AtomsOfInto(const FormulaResult& result, const ElementTable& table, FormulaAtoms& atoms);
FormulaAtoms AtomsOf(const FormulaResult& result, const ElementTable& table);

struct ExactMasses {
  // Empty when the masses below hold; otherwise why there are none.
  std::string reason;
  // Each atom of natural composition at its most abundant isotope, a
  // labelled one at its isotope; the electrons of a charge counted.
  Extended monoisotopic;
  // The sum of those isotopes' mass numbers.
  std::uint64_t nominal = 0;
  // The mass of the single most probable isotopologue, electrons counted.
  Extended most_abundant;

  bool HasMasses() const { return reason.empty(); }
};

ExactMasses ExactMassesOf(const FormulaAtoms& atoms, const IsotopeTable& isotopes);

// Each element row's isotopes of natural composition, looked up once for a
// table, for the exact masses of formula after formula; none for a group
// or user row, nor for an element the isotope table lacks. It points into
// `isotopes`, which must outlive it unchanged.
class RowIsotopes {
 public:
  RowIsotopes() = default;
  RowIsotopes(const ElementTable& table, const IsotopeTable& isotopes);
  std::span<const NaturalIsotope> NaturalOf(int row) const {
    return natural_[static_cast<std::size_t>(row)];
  }
  // The highest abundance among them after the most abundant one.
  double NextAbundanceOf(int row) const { return next_abundance_[static_cast<std::size_t>(row)]; }

 private:
  std::array<std::span<const NaturalIsotope>, ElementTable::kMaxRows + 1> natural_{};
  std::array<double, ElementTable::kMaxRows + 1> next_abundance_{};
};

// The exact masses of atoms of natural composition given per element row,
// in table order, as the one pass counts them (core/formula/onepassatoms.h):
// the same bits that ExactMassesOf gives for the same atoms, by the same
// sums. False, with `masses` holding nothing of use, where a row has no
// natural isotope or the nominal mass is too large to count: ExactMassesOf
// says why.
bool ExactMassesOfRows(std::span<const RowAtoms> rows, std::int64_t charge,
                       const RowIsotopes& isotopes, ExactMasses& masses);

// An adduct as mass spectrometry writes it: "[nM+X-Y...]z+" or "z-", where
// n (1 when left out) counts the molecule M, each X and Y is a formula with
// an optional count in front ("+2H", "+HCOO", "-H2O") and z (1 when left
// out) is the ion's charge.
struct Adduct {
  struct Part {
    int sign = 1;  // +1 adds the part's atoms, -1 takes them away
    FormulaAtoms atoms;
  };
  std::string text;  // as written
  std::uint64_t molecules = 1;
  std::vector<Part> parts;
  std::int64_t charge = 1;  // signed: -1 for "]-"
};

struct AdductReading {
  Adduct adduct;
  std::string reason;  // empty when read
  bool Read() const { return reason.empty(); }
};

// Reads an adduct; its parts' formulas are read with the formula reader
// and `table`, so they are written as any formula is.
AdductReading ReadAdduct(std::string_view text, const ElementTable& table);

struct MassToCharge {
  std::string reason;  // empty when `value` holds
  Extended value;      // in u per elementary charge
  bool HasValue() const { return reason.empty(); }
};

// The atoms of an adduct's ion, with the adduct's charge: n times the
// molecule's atoms, the parts added, then the parts taken away. A molecule
// whose atoms are not known or that carries a charge of its own, or parts
// that take away more than there is, give no atoms and a reason.
FormulaAtoms IonAtomsOf(const FormulaAtoms& molecule, const Adduct& adduct);

// The m/z of the formula's own charge: its monoisotopic mass, electrons
// counted, over the size of the charge. A neutral formula has none.
MassToCharge MassToChargeOf(const FormulaAtoms& atoms, const IsotopeTable& isotopes);
// The m/z of an adduct of a neutral formula: n times its monoisotopic mass,
// the parts added and taken away, less z electron masses, over |z|.
MassToCharge MassToChargeOf(const FormulaAtoms& atoms, const Adduct& adduct,
                            const IsotopeTable& isotopes);

// The decimals exact masses are written with, and the writer.
inline constexpr int kExactMassDecimals = 6;
std::string ExactMassText(Extended mass);

}  // namespace pondera
