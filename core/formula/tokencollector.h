// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's consumer that builds the token list (core/formula/formulatoken.h)
// that the evaluation, the checklist, the strip, --tokens and the reasons
// are made from. Used only inside core/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/formula/formulascanner.h"
#include "core/formula/formulatoken.h"

namespace pondera::formula_text {

// The consumer that builds the token list, into the caller's list.
class TokenCollector {
 public:
  TokenCollector(std::vector<FormulaToken>& tokens, std::size_t text_bytes) : tokens_(tokens) {
    tokens_.clear();
    // Every token covers at least one byte of its own, so the tokens never
    // outgrow this, and a long formula's tokens are never copied to a
    // larger list; pages of it that no token reaches are never touched.
    if (tokens_.capacity() < text_bytes) tokens_.reserve(text_bytes);
  }

  bool Symbol(std::size_t offset, std::size_t letters, std::size_t digits, std::uint32_t count) {
    tokens_.emplace_back(TokenKind::kSymbol, offset, letters, digits, count);
    return true;
  }
  bool Open(std::size_t offset, std::uint32_t& handle) {
    handle = static_cast<std::uint32_t>(tokens_.size());
    tokens_.emplace_back(TokenKind::kOpen, offset, 1, 0, 1);
    return true;
  }
  // The opening bracket's token gets the multiplier too: the evaluator
  // needs it there.
  bool Close(std::uint32_t handle, std::size_t offset, std::size_t digits,
             std::uint32_t multiplier) {
    tokens_[handle].set_value(multiplier);
    tokens_.emplace_back(TokenKind::kClose, offset, 1, digits, multiplier);
    return true;
  }
  bool Part(std::size_t offset, std::size_t length, std::size_t digits, std::uint32_t coefficient) {
    tokens_.emplace_back(TokenKind::kPart, offset, length, digits, coefficient);
    return true;
  }
  bool Charge(std::size_t offset, std::size_t length, std::uint32_t size, bool negative) {
    tokens_.emplace_back(TokenKind::kCharge, offset, length, 0, size, negative);
    return true;
  }
  bool Label(std::size_t offset, std::size_t length, std::uint32_t mass_number) {
    tokens_.emplace_back(TokenKind::kLabel, offset, length, 0, mass_number);
    return true;
  }

 private:
  std::vector<FormulaToken>& tokens_;
};

// Reads `text` into `tokens`.
inline void ReadTokens(std::string_view text, std::vector<FormulaToken>& tokens,
                       ScannerState& state) {
  TokenCollector collector(tokens, text.size());
  FormulaScanner<TokenCollector&>(text, state, collector).Run();
}

}  // namespace pondera::formula_text
