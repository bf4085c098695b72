// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/formulareader.h"

#include "core/formula/tokencollector.h"

namespace pondera {

FormulaReading ReadFormula(std::string_view text) {
  FormulaReading reading;
  std::vector<OpenBracket> open;
  // The state refers to `reading.error`, so a reason lands there directly; the plain values have
  // to be copied out after the scan.
  formula_text::ScannerState state{reading.error, open};
  formula_text::ReadTokens(text, reading.tokens, state);
  reading.error_place = state.error_place;
  reading.error_offset = state.error_offset;
  reading.error_bytes = state.error_bytes;
  // A closing bracket takes two places in the token list, so the index alone won't do: "(H2O"
  // lists as "( 2H O", giving 4.
  if (state.unclosed_at_end)
    reading.missing_token = TokenNumber(reading.tokens, reading.tokens.size());
  reading.depth = state.depth;
  return reading;
}

std::size_t CharacterPlace(std::string_view text, std::size_t offset) {
  return formula_text::PlaceOf(text, offset);
}

}  // namespace pondera
