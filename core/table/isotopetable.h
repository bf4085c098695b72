// SPDX-License-Identifier: GPL-3.0-or-later
// The isotope table: each element's isotopes with their masses in u, the
// uncertainty of each mass and the natural abundance where there is one,
// read from "isotopes.txt" or from its bytes. The molar mass never needs
// it, so a table that is missing or bad stops nothing: it is empty and says
// why, and only what needs isotopes (exact masses, labels, patterns) gives
// that reason. A loaded table is a plain value: only read afterwards, any
// number of threads may use it at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/numbers/extended.h"

namespace pondera {

struct Isotope {
  int mass_number = 0;
  // The nearest Extended values to the table's decimal digits, in u.
  Extended mass;
  Extended uncertainty;
  // A fraction of 1; 0 where the isotope has no natural abundance.
  Extended abundance;
  bool has_abundance = false;
};

// An isotope that occurs in nature, with its abundance also as the
// nearest double: the search for the likeliest draw of atoms only compares
// abundances, and it runs for every formula whose masses are asked for.
struct NaturalIsotope {
  int mass_number = 0;
  Extended mass;
  double abundance = 0;
};

class IsotopeTable {
 public:
  IsotopeTable() = default;  // empty: Problem() says that no table was read

  // Replace the isotopes by the file's or the bytes'. Neither raises: a
  // file that cannot be opened or read, or a row that is not an isotope,
  // leaves the table empty and Problem() saying the file, the line and
  // what is wrong.
  void LoadFile(const std::string& path);
  void LoadBytes(std::string_view bytes);

  // Whether a whole table was read.
  bool Loaded() const { return problem_.empty(); }
  // Why there are no isotopes, ready to be a reason: "isotopes.txt: File not
  // found", "isotopes.txt:12: the mass is not a number"; empty when loaded.
  const std::string& Problem() const { return problem_; }

  // The isotopes of the element with this symbol ("C", "Cl"), by mass
  // number; empty for a symbol the table does not hold.
  std::span<const Isotope> IsotopesOf(std::string_view element) const;
  // One isotope, or nullptr when the table holds no such one.
  const Isotope* Find(std::string_view element, int mass_number) const;
  // The isotope with the highest natural abundance, or nullptr for an
  // element with none (Tc, Pm, the elements after U).
  const Isotope* MostAbundant(std::string_view element) const;
  // The isotopes of natural composition: the most abundant first, then
  // the others with an abundance above 0 by mass number; empty for an
  // element with none.
  std::span<const NaturalIsotope> NaturalIsotopesOf(std::string_view element) const;
  // The mass numbers the table holds for an element, for a reason that
  // names what exists: "12, 13" or "9 to 22", "100, 102 to 105"; empty for an
  // unknown element.
  std::string MassNumbersText(std::string_view element) const;

  std::size_t ElementCount() const { return elements_.size(); }
  std::size_t IsotopeCount() const { return isotopes_.size(); }

 private:
  struct ElementEntry {
    std::string symbol;
    std::uint32_t first = 0;  // into isotopes_
    std::uint32_t count = 0;
    std::int32_t most_abundant = -1;  // into isotopes_, -1 for none
    std::uint32_t natural_first = 0;  // into natural_
    std::uint32_t natural_count = 0;
  };
  class Loader;

  const ElementEntry* FindElement(std::string_view element) const;
  // A capital letter's low six bits and a small letter's low five (0 for a
  // one-letter symbol) tell every element symbol apart.
  static constexpr std::size_t kSymbolKeys = 64 * 32;
  static std::size_t SymbolKey(std::string_view symbol);

  void Clear(std::string problem);
  void ListNaturalIsotopes();

  std::vector<Isotope> isotopes_;
  std::vector<NaturalIsotope> natural_;
  std::vector<ElementEntry> elements_;
  std::array<std::uint8_t, kSymbolKeys> element_of_key_{};  // index + 1, 0: none
  std::string problem_ = "no isotope table was read";
};

constexpr const char* kIsotopeFileName = "isotopes.txt";

}  // namespace pondera
