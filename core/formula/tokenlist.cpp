// SPDX-License-Identifier: GPL-3.0-or-later
// The token list, the form pondera-calc --tokens prints, and the numbers
// its items carry.
#include <algorithm>

#include "core/numbers/decimaldigits.h"
#include "core/formula/formulareader.h"
#include "core/formula/formulatext.h"

namespace pondera {

namespace {

// The most bytes one token adds to the list: a part's closing " )", its
// multiplier and the next part's "(" with their blanks, or a charge's
// "^", digits and sign, with the largest number a token carries.
constexpr std::size_t kTokenRoom = 32;
// Tokens written into the room made at once for them: a long formula's
// list grows a batch at a time, never far beyond its own size.
constexpr std::size_t kBatch = 256;

using numbers_internal::PutDecimal;

using formula_text::PutDigits;

// Writes the list in place, at most kTokenRoom bytes a token.
class TokenListWriter {
 public:
  explicit TokenListWriter(std::string_view text) : text_(text) {}

  char* Write(const FormulaToken& token, char* at) {
    switch (token.kind()) {
      case TokenKind::kSymbol:
        at = Separate(at);
        at = PutDigits(text_.substr(token.offset() + token.length(), token.digits()), at);
        return PutText(text_.substr(token.offset(), token.length()), at);
      case TokenKind::kOpen:
        at = Separate(at);
        *at++ = text_[token.offset()];
        return at;
      case TokenKind::kClose:
        at = Separate(at);
        *at++ = text_[token.offset()];
        return Multiplier(token, at);
      case TokenKind::kPart:
        at = ClosePart(at);
        at = Separate(at);
        *at++ = '(';
        part_ = &token;
        return at;
      case TokenKind::kCharge:
        at = Separate(at);
        *at++ = '^';
        at = PutDecimal(token.value(), at);
        *at++ = token.negative() ? '-' : '+';
        return at;
      case TokenKind::kLabel:
        at = Separate(at);
        *at++ = '^';
        return PutDecimal(token.value(), at);
    }
    return at;
  }

  // The part open, if any, ends with the list.
  char* ClosePart(char* at) {
    if (part_ == nullptr) return at;
    *at++ = ' ';
    *at++ = ')';
    return Multiplier(*part_, at);
  }

 private:
  static char* PutText(std::string_view text, char* at) {
    for (const char c : text) *at++ = c;
    return at;
  }
  char* Separate(char* at) {
    if (!first_) *at++ = ' ';
    first_ = false;
    return at;
  }
  char* Multiplier(const FormulaToken& token, char* at) {
    at = Separate(at);
    if (token.digits() == 0) {
      *at++ = '1';
      return at;
    }
    return PutDigits(text_.substr(token.offset() + token.length(), token.digits()), at);
  }

  std::string_view text_;
  bool first_ = true;
  const FormulaToken* part_ = nullptr;
};

}  // namespace

std::string TokenList(std::string_view text, std::span<const FormulaToken> tokens) {
  std::string out;
  out.reserve(tokens.size() * 3);
  AppendTokenList(text, tokens, out);
  return out;
}

void AppendTokenList(std::string_view text, std::span<const FormulaToken> tokens,
                     std::string& out) {
  TokenListWriter writer(text);
  std::size_t from = 0;
  do {
    const std::size_t count = std::min(kBatch, tokens.size() - from);
    const std::size_t used = out.size();
    // Room for the batch, and for the end of the last part after it.
    out.resize(used + kTokenRoom * (count + 1));
    char* const start = out.data();
    char* at = start + used;
    for (const FormulaToken& token : tokens.subspan(from, count)) at = writer.Write(token, at);
    from += count;
    if (from == tokens.size()) at = writer.ClosePart(at);
    out.resize(static_cast<std::size_t>(at - start));
  } while (from < tokens.size());
}

std::int64_t TokenNumber(std::span<const FormulaToken> tokens, std::size_t index) {
  std::int64_t number = 1;
  bool part = false;
  for (std::size_t i = 0; i < index && i < tokens.size(); ++i) {
    switch (tokens[i].kind()) {
      case TokenKind::kClose:
        number += 2;
        break;
      case TokenKind::kPart:
        number += part ? 3 : 1;
        part = true;
        break;
      default:
        ++number;
    }
  }
  return number;
}

}  // namespace pondera
