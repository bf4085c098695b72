// SPDX-License-Identifier: GPL-3.0-or-later
// What evaluating a formula gives: its status, the molar mass or the reason
// there is none, the tokens read, the atoms counted per table row and per
// labelled isotope, the charge and the checklist lines. A plain value that
// copies, moves and compares as one; the engine that fills it is in
// core/formula/formula.h.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/formulatoken.h"
#include "core/numbers/storedreal.h"
#include "core/table/elementtable.h"

namespace pondera {

// What the g/mol field shows for a formula that gives no molar mass.
constexpr const char* kErrorText = "ERROR!";

// Atom counts are 64 bits wide; a formula whose counts would not fit is an
// error, never a wrapped number.
using AtomCount = std::uint64_t;
// Slot 0 is the total, slots 1 to 143 count the atoms of the table rows.
using AtomCounts = std::array<AtomCount, ElementTable::kMaxRows + 1>;

enum class FormulaStatus {
  kMolarMass,       // molar_mass holds the result
  kEmpty,           // the text is empty: there is nothing to show
  kNoTokens,        // the text holds nothing but blanks
  kUnreadable,      // the reader stopped at a character it cannot read
  kUnknownSymbol,   // token number bad_token names no table row
  kUnknownIsotope,  // token number bad_token labels an isotope that the
                    // isotope table does not hold, or there is no table
  kCountOverflow,   // an atom count, the total or the charge does not fit
  kBelowMinimum,    // the molar mass lies below kMinimumMolarMass
};

// Atoms of one isotope of an element row, labelled in the formula ([13C],
// ¹³C, ^13C, or D and T for hydrogen's): weighed at the isotope's mass,
// counted apart from the row's other atoms.
struct IsotopeAtoms {
  std::uint8_t row = 0;  // the element's row
  std::uint16_t mass_number = 0;
  AtomCount count = 0;
  // The isotope's mass in u, rounded to the stored format as a weight is:
  // its molar mass in g/mol.
  StoredReal weight;
  // How the checklist and the composition name it: "[13C]", "[2H]".
  std::array<char, 8> label{};

  std::string_view Label() const {
    return {label.data(), std::char_traits<char>::length(label.data())};
  }
  friend bool operator==(const IsotopeAtoms&, const IsotopeAtoms&) = default;
};

struct FormulaResult {
  // The tokens read: all of them, or those before the reader stopped.
  std::vector<FormulaToken> tokens;
  FormulaStatus status = FormulaStatus::kEmpty;
  // The 1-based number in the token list of the token that failed: an
  // unknown symbol, or one beyond the last token when a group is left open
  // at the end; 0 otherwise.
  std::int64_t bad_token = 0;
  // Why there is no molar mass, in the user's terms, and the 1-based place
  // in characters of the character it is about (0 when it is about the
  // whole formula). Empty with a molar mass and for an empty text.
  std::string reason;
  std::size_t reason_place = 0;
  // The bytes of the formula the reason names, where they begin and how
  // many: the character at the place, or a whole symbol, number or pair of
  // brackets; 0 bytes when it is about the whole formula.
  std::size_t reason_offset = 0;
  std::size_t reason_bytes = 0;
  // The rest is complete only with kMolarMass.
  StoredReal molar_mass;
  AtomCounts counts{};
  std::int64_t charge = 0;  // in elementary charges, negative for an anion
  // The labelled atoms; with a molar mass in table order, then by mass
  // number. They are in the total (counts[0]), not in their row's count.
  std::vector<IsotopeAtoms> isotopes;
  // The rows the formula named, so that a result evaluated into again
  // clears only their counts: every row with a count that is not 0 is
  // among them. With a molar mass they are in table order, and a row named
  // only with no atoms ("(H)0") is among them with a count of 0.
  std::array<std::uint8_t, ElementTable::kMaxRows> named_rows{};
  std::size_t named_row_count = 0;
  // "Total: 21 atoms/groups", "Charge: 2-" for an ion, " ", then one line
  // per row with atoms, in table order: "10 H  ( Hydrogen)" keeps the
  // symbol's and the name's blanks; a row's labelled atoms follow it, a
  // line per isotope: "2 [2H] ( Hydrogen)".
  std::vector<std::string> checklist;

  bool HasMolarMass() const { return status == FormulaStatus::kMolarMass; }
  std::span<const std::uint8_t> NamedRows() const { return {named_rows.data(), named_row_count}; }

  // Equal when everything above is: the named rows beyond their count are
  // no part of the value.
  friend bool operator==(const FormulaResult& a, const FormulaResult& b);
};

}  // namespace pondera
