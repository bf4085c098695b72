// SPDX-License-Identifier: GPL-3.0-or-later
// The token list, the form pondera-calc --tokens prints, and the numbers
// its items carry.
#include "core/formulareader.h"
#include "core/formulatext.h"

namespace pondera {

namespace {

using formula_text::AppendDecimal;
using formula_text::AppendDigits;

// Writes tokens as items with one blank between them, taking their characters from text_ by
// offset. "2H2O" becomes "( 2H O ) 2": the part's coefficient is held back until the part closes.
// The text and the tokens must outlive the writer, which keeps a view and a pointer to them.
class TokenListWriter {
 public:
  TokenListWriter(std::string_view text, std::string& out)
      : text_(text), out_(out), start_(out.size()) {}

  void Write(const FormulaToken& token) {
    switch (token.kind()) {
      case TokenKind::kSymbol:
        Separate();
        // The count stands behind the symbol in the text but goes before it in the list: "H2"
        // gives "2H".
        AppendDigits(out_, text_.substr(token.offset() + token.length(), token.digits()));
        out_ += text_.substr(token.offset(), token.length());
        break;
      case TokenKind::kOpen:
        Separate();
        out_ += text_[token.offset()];
        break;
      case TokenKind::kClose:
        Separate();
        out_ += text_[token.offset()];
        Multiplier(token);
        break;
      case TokenKind::kPart:
        ClosePart();
        Separate();
        out_ += '(';
        part_ = &token;
        break;
      case TokenKind::kCharge:
        Separate();
        out_ += '^';
        AppendDecimal(out_, token.value());
        out_ += token.negative() ? '-' : '+';
        break;
    }
  }

  // The part open, if any, ends with the list.
  void ClosePart() {
    // part_ stays set afterwards, so a second call with no new part between would write the close
    // again.
    if (part_ == nullptr) return;
    out_ += " )";
    Multiplier(*part_);
  }

 private:
  void Separate() {
    // Measured from start_, so a list appended to a string that already holds text gets no leading
    // blank.
    if (out_.size() != start_) out_ += ' ';
  }
  void Multiplier(const FormulaToken& token) {
    Separate();
    if (token.digits() == 0) {
      out_ += '1';
    } else {
      AppendDigits(out_, text_.substr(token.offset() + token.length(), token.digits()));
    }
  }

  std::string_view text_;
  std::string& out_;
  std::size_t start_;  // where the list begins in out_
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
  TokenListWriter writer(text, out);
  for (const FormulaToken& token : tokens) writer.Write(token);
  writer.ClosePart();
}

// The place, from 1, of the first item written for tokens[index]. In "2H2O.3NH3", listed as "( 2H
// O ) 2 ( N 3H ) 3", N is token 4 and item 7. An index past the end counts every token, but not
// the close of a part still open.
std::int64_t TokenNumber(std::span<const FormulaToken> tokens, std::size_t index) {
  std::int64_t number = 1;
  bool part = false;
  for (std::size_t i = 0; i < index && i < tokens.size(); ++i) {
    switch (tokens[i].kind()) {
      case TokenKind::kClose:
        // A bracket and its multiplier are two items, even where the multiplier is an unwritten 1.
        number += 2;
        break;
      case TokenKind::kPart:
        // A later part first closes the one before it, adding ")" and a multiplier ahead of its
        // own "(".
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
