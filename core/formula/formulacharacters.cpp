// SPDX-License-Identifier: GPL-3.0-or-later
// What each character of a formula is, for the formula strip to draw it.
#include "core/formula/formulareader.h"
#include "core/formula/formulatext.h"

#include <algorithm>

namespace pondera {

namespace {

using formula_text::Character;

// The role of the character `c` at byte `at`, which `token` covers.
CharacterRole RoleIn(const FormulaToken& token, std::size_t at, Character c) {
  const bool own = at < token.offset() + token.length();
  const CharacterRole digit =
      formula_text::IsSubscript(c.code) ? CharacterRole::kSubscript : CharacterRole::kCount;
  switch (token.kind()) {
    case TokenKind::kSymbol:
      return own ? CharacterRole::kSymbol : digit;
    case TokenKind::kOpen:
      return CharacterRole::kBracket;
    case TokenKind::kClose:
      return own ? CharacterRole::kBracket : digit;
    case TokenKind::kPart:
      return own ? CharacterRole::kDot : CharacterRole::kCoefficient;
    case TokenKind::kLabel:
      return CharacterRole::kLabel;
    case TokenKind::kCharge:
      break;
  }
  return CharacterRole::kCharge;
}

// The role of a character no token covers.
CharacterRole RoleOutside(Character c) {
  if (c.code == ' ') return CharacterRole::kBlank;
  if (formula_text::IsDot(c.code)) return CharacterRole::kDot;
  return CharacterRole::kUnread;
}

}  // namespace

CharacterReading ReadCharacters(std::string_view text) {
  FormulaReading reading = ReadFormula(text);
  const std::vector<FormulaToken>& tokens = reading.tokens;
  CharacterReading out;
  out.roles.reserve(text.size());
  std::size_t next = 0;  // the first token that may cover the character
  for (std::size_t i = 0; i < text.size();) {
    const Character c = formula_text::Decode(text, i);
    while (next < tokens.size() && tokens[next].end() <= i) ++next;
    const bool covered = next < tokens.size() && tokens[next].offset() <= i;
    const bool named = !reading.Read() && i >= reading.error_offset &&
                       i < reading.error_offset + std::max<std::size_t>(reading.error_bytes, 1);
    out.roles.push_back(named     ? CharacterRole::kError
                        : covered ? RoleIn(tokens[next], i, c)
                                  : RoleOutside(c));
    i += c.bytes;
  }
  out.error = std::move(reading.error);
  out.error_place = reading.error_place;
  return out;
}

}  // namespace pondera
