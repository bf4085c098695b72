// SPDX-License-Identifier: GPL-3.0-or-later
// The formula reader: formula text as chemists write it, read into tokens
// that remember where they stand in the text, or the first character that
// cannot be read, with a reason that says how to write it instead. It needs
// no element table, so the formula strip can ask it on every key.
//
// The text is UTF-8. A byte that is not part of a valid UTF-8 sequence is a
// character of its own that no formula uses. Places are counted in
// characters as the user sees them, from 1: in "CoCl₂·6H₂O" the "·" is
// character 6.
//
// What is read:
//   symbols      a capital letter and at most one small letter (or one or
//                two small letters, for tables with such rows), with a count
//                of up to five digits behind it: H2O, Cu, C1000H1000, or
//                subscripts: H₂O
//   labels       an isotope's mass number of up to three digits right
//                before a symbol: in superscript digits (¹³C), behind a
//                caret (^13C) or first in square brackets ([13C], [2H]2O,
//                [13CH4]); D and T are hydrogen's, where the element table
//                has no row of that name. A leading number stays a
//                coefficient: 13CO2 is thirteen CO2
//   brackets     ( ) [ ] { }, each closed by its own kind, with a
//                multiplier of up to five digits behind the closing one
//   dots         . * · ⋅ • ∙ each start a new part, and the parts are added;
//                a part may begin with a coefficient of up to five digits:
//                2CaSO4.H2O is two CaSO4 and one H2O; so may the first part:
//                2H2O is two H2O
//   charges      last in a part, right after a symbol, a count or a
//                closing bracket: ^2- ^+ {2-} ²⁻ ⁺; a plain sign right after
//                a symbol, a subscript count or a closing bracket without
//                multiplier: Na+ OH- [Fe(CN)6]- Fe+++; a charge belongs to its
//                part, so the coefficient counts it too: 2Na+ is 2+
//   blanks       at the ends, around a dot, after a coefficient and before
//                a symbol or a bracket; never before a number or a charge
// Everything else is an error: a sign right after digits (Fe3+ could be a
// charge of 3+ or three Fe of charge 1+), a fraction (CaSO4.0.5H2O), three
// or more letters in a row (Hex), brackets that do not pair, a number with
// nothing to count, a count of more than five digits, and any other
// character.
//
// The token list, the form pondera-calc --tokens prints, joins the tokens
// by one blank: counts stand in front of their symbol ("2H"), a group is
// "(" ... ")" with its multiplier as the token after the closing bracket
// ("1" when none is written), brackets keep their kind ("[" ... "] 1"),
// every part that begins at a dot or with a coefficient is a group
// "( ... ) n" of its coefficient, a charge is "^" with its size and sign
// ("^2-", "^1+") and a label "^" with its mass number before its symbol
// ("^13 C"). CuSO4.5H2O gives "Cu S 4O ( 2H O ) 5", 2H2O gives
// "( 2H O ) 2", SO₄²⁻ gives "S 4O ^2-" and [13C]O2 gives "[ ^13 C ] 1 2O".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/formula/formulatoken.h"

namespace pondera {

struct FormulaReading {
  // Every token read; with an error, the tokens read before it.
  std::vector<FormulaToken> tokens;
  // Empty when the whole text was read.
  std::string error;
  // The 1-based place, in characters, of the character at fault; 0 when
  // the text was read.
  std::size_t error_place = 0;
  // The bytes of the text the error names: where they begin and how many
  // (a character, or a whole symbol, number or pair of brackets).
  std::size_t error_offset = 0;
  std::size_t error_bytes = 0;
  // The 1-based number in the token list of a group left open, when that
  // is the error (one beyond the last token, where its ")" is missing).
  std::int64_t missing_token = 0;
  // The most brackets open at once.
  std::size_t depth = 0;

  bool Read() const { return error.empty(); }
};

FormulaReading ReadFormula(std::string_view text);

// The token list of the tokens of `text`.
std::string TokenList(std::string_view text, std::span<const FormulaToken> tokens);
// The same list added at the end of `out`.
void AppendTokenList(std::string_view text, std::span<const FormulaToken> tokens, std::string& out);

// The 1-based number in the token list of `tokens[index]`.
std::int64_t TokenNumber(std::span<const FormulaToken> tokens, std::size_t index);

// The 1-based place, in characters, of the byte at `offset` in `text`.
std::size_t CharacterPlace(std::string_view text, std::size_t offset);

// What each character of a formula is, for drawing it: the reading, one
// entry per character (as the user counts them), without a table.
enum class CharacterRole : std::uint8_t {
  kSymbol,       // a letter of a symbol
  kCount,        // a digit of a count or of a group's multiplier
  kSubscript,    // a subscript digit of a count or multiplier
  kCoefficient,  // a digit of a coefficient in front of a part
  kDot,          // a dot that starts a part
  kBracket,      // an opening or closing bracket of a group
  kCharge,       // a character of a charge (sign, caret, digits, braces)
  kLabel,        // a character of an isotope label's mass number (its caret,
                 // its digits), drawn raised before the symbol it labels
  kBlank,        // a blank
  kError,        // a character the reading's error names
  kUnread,       // a character behind the error
};

struct CharacterReading {
  std::vector<CharacterRole> roles;  // one per character
  std::string error;                 // as FormulaReading's
  std::size_t error_place = 0;
};

CharacterReading ReadCharacters(std::string_view text);

}  // namespace pondera
