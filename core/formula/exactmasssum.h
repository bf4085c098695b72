// SPDX-License-Identifier: GPL-3.0-or-later
// How a formula's exact masses are summed, the same wherever they are
// worked out: one kind of atom after another, in the order given, its
// monoisotopic mass (every atom at the most abundant isotope, or at the one
// a label names) and mass number added with Extended, and the most abundant
// isotopologue taking the same sums until a kind of atom's likeliest draw
// is another. ExactMassesOf (atoms by symbol) and ExactMassesOfRows (atoms
// by element row) both sum with it, so they give the same bits for the
// same atoms. Used only inside core/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/formula/masses.h"
#include "core/numbers/extended.h"
#include "core/numbers/wide.h"
#include "core/table/isotopetable.h"

namespace pondera::exact_mass {

inline constexpr AtomCount kMaxAtomCount = std::numeric_limits<AtomCount>::max();

// `a` * `b` into `product`; false when it does not fit. The full product
// spares a division for every kind of atom.
inline bool MultiplyCount(AtomCount a, AtomCount b, AtomCount& product) {
  const numbers_internal::Wide full = numbers_internal::Multiply(a, b);
  product = full.low;
  return full.high == 0;
}

// The highest abundance of an element's natural isotopes after the most
// abundant one, 0 for an element of one: what decides whether every atom at
// the most abundant isotope is the likeliest draw.
inline double NextAbundance(std::span<const NaturalIsotope> natural) {
  double next = 0;
  for (std::size_t j = 1; j < natural.size(); ++j) next = std::max(next, natural[j].abundance);
  return next;
}

// The mass of the most probable draw of `count` atoms of natural
// composition, into `mass`, when it is not every atom at the most abundant
// isotope; false when it is.
bool LikeliestDrawApart(std::span<const NaturalIsotope> natural, AtomCount count, Extended& mass);

// The exact masses summed one kind of atom after another: the same numbers
// in the same order, whether the atoms come by symbol (ExactMassesOf) or by
// element row (ExactMassesOfRows). The sums are kept here, where they stay
// in registers from kind to kind, and written out at the end. Each add
// gives false when the nominal mass would pass what a count holds.
class ExactMassSum {
 public:
  // Atoms of one isotope: labelled ones.
  bool AddIsotopeAtoms(const Isotope& isotope, AtomCount count) {
    Extended mass;
    if (!AddMonoisotopic(isotope.mass, isotope.mass_number, count, mass)) return false;
    if (apart_) most_abundant_ += mass;
    return true;
  }
  // Atoms of natural composition, at the most abundant isotope first, with
  // NextAbundance(natural); false also when there is no natural isotope.
  bool AddNatural(std::span<const NaturalIsotope> natural, double next_abundance, AtomCount count) {
    if (natural.empty()) return false;
    const Extended before = monoisotopic_;
    Extended mass;
    if (!AddMonoisotopic(natural[0].mass, natural[0].mass_number, count, mass)) return false;
    // Every atom at the most abundant isotope is the likeliest draw when no
    // move of one atom to another isotope makes it likelier (p_j n < p_0):
    // the distribution has one peak, and most formulas' elements are so.
    // The largest p_j decides for all, as a product of doubles never
    // shrinks when a factor grows.
    const bool monoisotopic = next_abundance * static_cast<double>(count) < natural[0].abundance;
    if (!monoisotopic && LikeliestDrawApart(natural, count, mass) && !apart_) {
      // The most abundant isotopologue took the monoisotopic sums, the same
      // numbers in the same order, up to the first kind of atom whose
      // likeliest draw is not its monoisotopic one; from there on it is
      // summed apart. Most formulas never part, and each sum costs.
      apart_ = true;
      most_abundant_ = before;
    }
    if (apart_) most_abundant_ += mass;
    return true;
  }
  // After an add that failed: the sums so far, the most abundant
  // isotopologue's only where it was summed apart.
  void WritePartInto(ExactMasses& masses) const {
    masses.monoisotopic = monoisotopic_;
    masses.nominal = nominal_;
    masses.most_abundant = most_abundant_;
  }
  // The masses, with `charge`.
  void WriteInto(ExactMasses& masses, std::int64_t charge) const {
    masses.monoisotopic = monoisotopic_;
    masses.nominal = nominal_;
    masses.most_abundant = apart_ ? most_abundant_ : monoisotopic_;
    // Each negative charge is an electron more, each positive one an
    // electron less; the nominal mass counts nucleons only.
    if (charge != 0) {
      const Extended electrons = kElectronMass * Extended(charge);
      masses.monoisotopic -= electrons;
      masses.most_abundant -= electrons;
    }
  }

 private:
  // Adds `count` atoms of one isotope to the monoisotopic and the nominal
  // mass, and sets `mass` to their mass.
  bool AddMonoisotopic(Extended isotope_mass, int mass_number, AtomCount count, Extended& mass) {
    // Times one, and plus the first, change nothing: what is exact anyway
    // is not worked out, for these sums run for every formula.
    mass = count == 1 ? isotope_mass : isotope_mass * Extended(count);
    monoisotopic_ = monoisotopic_.IsZero() ? mass : monoisotopic_ + mass;
    AtomCount nominal = 0;
    if (!MultiplyCount(count, static_cast<AtomCount>(mass_number), nominal) ||
        nominal_ > kMaxAtomCount - nominal)
      return false;
    nominal_ += nominal;
    return true;
  }

  Extended monoisotopic_;
  Extended most_abundant_;
  std::uint64_t nominal_ = 0;
  bool apart_ = false;
};

}  // namespace pondera::exact_mass
