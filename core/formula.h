// The formula engine: the normaliser and tokeniser that turn formula text
// into a token list, and the evaluator that turns a token list into a molar
// mass and per-entry atom counts.
//
// Token list: tokens joined by one blank. Element tokens carry their count
// in front ("2H"), groups are "(" ... ")" with the multiplier as the token
// after ")": "Cu S 4O ( 2H O ) 5" for CuSO4.5H2O.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/elementtable.h"
#include "core/numbers.h"

namespace pondera {

// The formula text, and after the molar-mass command its token list.
extern std::string Formula;

// Normalises in place: every ")" gets an explicit multiplier ("1" when none
// follows), and everything behind the last "." becomes one group whose
// multiplier is the crystal-water coefficient: CuSO4.5H2O -> CuSO4(H2O)5.
void NormalizeFormula(std::string& text);

// Replaces normalised text by its token list (empty when nothing makes a
// token). Unknown characters are skipped; nothing is an error here.
void TokenizeFormula(std::string& text);

// The tokeniser's working state, shared with ReadGroupMultiplier.
struct TokenizerState {
  std::int64_t Position = 0;  // 1-based number of the character handled
  int Current = -1;           // the current character, -1 for none
  std::string Digits;         // at most 5 held
  std::string Letters;        // at most 5 held
  std::string Pending;
};

// Run with the position on a ")" that the pending text already ends with:
// reads the multiplier digits behind it, and any ")" that follows directly.
void ReadGroupMultiplier(const std::string& text, TokenizerState& state);

// Slot 0 is the total (filled by the molar-mass command), slots 1 to 143
// count the atoms of the table entries. The counters are 64 bits wide; a
// formula whose counts would not fit is an error, never a wrapped number.
using Counter = std::uint64_t;
using CounterArray = std::array<Counter, MaxElements + 1>;

extern CounterArray Counts;
// The 1-based number of the next token the evaluator reads.
extern std::int64_t TokenPos;
// Set by the evaluator when the token list cannot be evaluated.
extern bool ParseError;

void ClearCounts(CounterArray& counts);
std::string StripBlanks(std::string_view text);
// Token n (from 1) of a list, or "" when there is none.
std::string GetToken(std::string_view list, std::int64_t n);

// Evaluates the tokens from TokenPos on, up to the end of the list or up to
// and including a ")" that closes this level, adding atoms into entries 1
// to 143 of `counts`; returns the weight. Sets ParseError on a token it
// cannot evaluate (and then stops at once). Raises FloatOverflowError when
// a running weight reaches 2^127. Any nesting depth is evaluated without
// recursion.
StoredReal EvalGroup(const std::string& list, CounterArray& counts);

}  // namespace pondera
