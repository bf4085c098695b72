// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/evaluator.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>

#include "core/formula/formulareader.h"
#include "core/formula/formulascanner.h"
#include "core/formula/formulatext.h"
#include "core/formula/masssum.h"
#include "core/numbers/decimaldigits.h"
#include "core/numbers/storedsum.h"
#include "core/table/groupatoms.h"

namespace pondera {

namespace {

constexpr AtomCount kMaxCount = std::numeric_limits<AtomCount>::max();
// A product of multipliers too large for 64 bits. No product of numbers up
// to 99999 is 2^64 - 1, whose prime factors include 6700417.
constexpr AtomCount kHuge = kMaxCount;

// `sum` += `n`; false, and `sum` unchanged, when the result would not fit.
bool AddCount(AtomCount& sum, AtomCount n) {
  if (n > kMaxCount - sum) return false;
  sum += n;
  return true;
}

// `a` * `b` into `product`; false when it would not fit. The full product
// spares a division for every atom.
bool MultiplyCount(AtomCount a, AtomCount b, AtomCount& product) {
  const numbers_internal::Wide full = numbers_internal::Multiply(a, b);
  if (full.high != 0) return false;
  product = full.low;
  return true;
}

// The product of the multipliers around a group and the group's own: 0 as
// soon as one is 0, whatever the others; kHuge when it does not fit.
AtomCount Factor(AtomCount around, AtomCount multiplier) {
  if (multiplier == 0 || around == 0) return 0;
  AtomCount product;
  if (around == kHuge || !MultiplyCount(around, multiplier, product) || product == kHuge)
    return kHuge;
  return product;
}

// One bit per depth: whether the group opened there saved a word.
bool TakeBit(std::vector<std::uint64_t>& bits, std::size_t depth) {
  std::uint64_t& word = bits[depth / 64];
  const std::uint64_t bit = std::uint64_t{1} << (depth % 64);
  const bool set = (word & bit) != 0;
  word &= ~bit;
  return set;
}
void SetBit(std::vector<std::uint64_t>& bits, std::size_t depth) {
  bits[depth / 64] |= std::uint64_t{1} << (depth % 64);
}

// The evaluator walks the tokens once. Each group's weight is summed on
// its own and added, times its multiplier, to the weight around it at its
// closing bracket; each atom counts at once, times the product of the
// multipliers around it, which the reader wrote into every opening bracket.
// Only what cannot be worked out again is kept per open group: a weight
// around it that is not 0, and a product of multipliers that a division
// cannot give back. So deep nesting costs one bit per level, and a word
// per level only where a group has something to keep.
class Evaluator {
 public:
  Evaluator(std::string_view text, const ElementTable& table, const IsotopeTable& isotopes,
            FormulaResult& result, GroupRoom& room, RewriteRoom& rewrites)
      : text_(text),
        table_(table),
        isotopes_(isotopes),
        result_(result),
        room_(room),
        rewrites_(rewrites) {}

  // Puts the rows the formula named in table order, where the result keeps
  // them: a short formula then need not look at all 143 counts. By
  // insertion: a formula names a handful of rows.
  std::span<const std::uint8_t> SortNamedRows() {
    std::uint8_t* rows = result_.named_rows.data();
    for (std::size_t i = 1; i < result_.named_row_count; ++i) {
      const std::uint8_t row = rows[i];
      std::size_t j = i;
      for (; j > 0 && rows[j - 1] > row; --j) rows[j] = rows[j - 1];
      rows[j] = row;
    }
    return result_.NamedRows();
  }

  // Sets the status, the molar mass, the counts of rows 1 to 143 and the
  // charge. `depth` is the most groups open at once, parts included.
  void Run(std::size_t depth) {
    Prepare(depth);
    const std::vector<FormulaToken>& tokens = result_.tokens;
    const FormulaToken* part = nullptr;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const FormulaToken& token = tokens[i];
      // Most tokens are symbols.
      if (token.kind() == TokenKind::kSymbol) {
        i = AddSymbols(i);
        if (i == kStopped) return;
        continue;
      }
      switch (token.kind()) {
        case TokenKind::kSymbol:
          break;
        case TokenKind::kOpen:
          Open(token.value());
          break;
        case TokenKind::kClose:
          Close(token.value());
          break;
        case TokenKind::kPart:
          if (part != nullptr) Close(part->value());
          Open(token.value());
          part = &token;
          break;
        case TokenKind::kCharge:
          AddCharge(token);
          break;
        case TokenKind::kLabel:
          // The reader puts the labelled symbol right behind its label.
          if (!AddLabelled(i)) return;
          ++i;
          break;
      }
    }
    if (part != nullptr) Close(part->value());
    result_.molar_mass = StoredReal(UnpackStored(weight_.Packed()));
    if (deferred_overflow_ || !NetCharge()) {
      result_.status = FormulaStatus::kCountOverflow;
      return;
    }
    result_.status = FormulaStatus::kMolarMass;
  }

 private:
  static constexpr std::size_t kStopped = static_cast<std::size_t>(-1);

  // Adds the symbols from tokens[i] on, up to the next token of another
  // kind; returns the index of the last one, or kStopped, with the status
  // set, when the evaluation ends at one. The running sum is kept here
  // while they are added, where nothing the counts are written to can
  // touch it.
  std::size_t AddSymbols(std::size_t i) {
    // Copies of what the loop reads, which no store to a count can change.
    const FormulaToken* const tokens = result_.tokens.data();
    const std::size_t token_count = result_.tokens.size();
    const std::string_view text = text_;
    const ElementTable& table = table_;
    AtomCount* const counts = result_.counts.data();
    const AtomCount factor = factor_;
    // A count is below 2^17, so below 2^32 a factor gives atoms that fit.
    const bool small_factor = factor <= UINT32_MAX;
    RunningSum weight = weight_;
    for (; i < token_count && tokens[i].kind() == TokenKind::kSymbol; ++i) {
      const FormulaToken& token = tokens[i];
      const int row = FindRow(text, token);
      // Most symbols have one row, which already has atoms.
      const auto r = static_cast<std::size_t>(row);
      if (small_factor && (lone_rows_counted_[r / 64] >> (r % 64) & 1) != 0 &&
          AddCount(counts[r], token.value() * factor)) {
        mass_sum::AddAtoms(weight, table.PackedWeight(row), token.value());
        continue;
      }
      weight_ = weight;
      if (!AddSymbol(token, i)) return kStopped;
      weight = weight_;
    }
    weight_ = weight;
    return i - 1;
  }

  int FindRow(std::string_view text, const FormulaToken& token) const {
    const char first = text[token.offset()];
    // Read either way, so that the choice takes no branch.
    const char last = text[token.offset() + token.length() - 1];
    const char second = token.length() == 2 ? last : ' ';
    return table_.FindFormulaSymbol(first, second);
  }

  void Prepare(std::size_t depth) {
    depth_limit_ = depth;
    room_.saved_weights.clear();
    room_.saved_factors.clear();
  }

  // Saves `value` for the group opening at the current depth. The lists
  // get room for every group that can be open at once when the first one
  // saves, so that they are never copied to larger ones while the tokens
  // are walked; pages of them that nothing reaches are never touched.
  void Save(std::vector<std::uint64_t>& list, std::vector<std::uint64_t>& saved_at, bool& ready,
            std::uint64_t value) {
    if (!ready) {
      saved_at.assign(depth_limit_ / 64 + 1, 0);
      if (list.capacity() < depth_limit_) list.reserve(depth_limit_);
      ready = true;
    }
    list.push_back(value);
    SetBit(saved_at, depth_);
  }

  void Open(AtomCount multiplier) {
    const AtomCount inside = Factor(factor_, multiplier);
    // Dividing by the multiplier gives the factor back, unless it is 0 or
    // the product overflowed from a factor that fitted.
    if (multiplier == 0 || (inside == kHuge && factor_ != kHuge))
      Save(room_.saved_factors, room_.factor_saved_at, factors_ready_, factor_);
    const std::uint64_t around = weight_.Packed();
    if (around != 0) Save(room_.saved_weights, room_.weight_saved_at, weights_ready_, around);
    ++depth_;
    factor_ = inside;
    weight_ = {};
  }

  void Close(AtomCount multiplier) {
    const std::uint64_t group = weight_.Packed();
    --depth_;
    std::uint64_t around = 0;
    if (!room_.saved_weights.empty() && TakeBit(room_.weight_saved_at, depth_)) {
      around = room_.saved_weights.back();
      room_.saved_weights.pop_back();
    }
    if (!room_.saved_factors.empty() && TakeBit(room_.factor_saved_at, depth_)) {
      factor_ = room_.saved_factors.back();
      room_.saved_factors.pop_back();
    } else if (factor_ != kHuge && multiplier != 1) {
      factor_ /= multiplier;
    }
    weight_.Set(mass_sum::AddGroup(around, group, multiplier));
  }

  // Adds the token's atoms; false, with the status set, when the evaluation
  // ends here.
  bool AddSymbol(const FormulaToken& token, std::size_t index) {
    const int first_row = FindRow(text_, token);
    if (first_row == 0) {
      // D and T, where the table has no row of that name, are hydrogen's
      // isotopes of mass numbers 2 and 3.
      const char letter = text_[token.offset()];
      const int hydrogen = table_.FindFormulaSymbol('H', ' ');
      if (token.length() == 1 && (letter == 'D' || letter == 'T') && hydrogen != 0)
        return AddIsotope(index, index, hydrogen, letter == 'D' ? 2 : 3);
      UnknownSymbol(token, index);
      return false;
    }
    const AtomCount count = token.value();
    AtomCount atoms = 0;
    // A count is below 2^17, so below 2^32 the product fits.
    const bool fits = factor_ <= UINT32_MAX ? (atoms = count * factor_, true)
                      : count == 0          ? true
                                   : factor_ != kHuge && MultiplyCount(count, factor_, atoms);
    bool counts_fit = fits;
    // Every row with the symbol counts, so a symbol listed twice counts twice.
    for (int row = first_row; row != 0; row = table_.NextWithSameSymbol(row)) {
      NoteCountedRow(row);
      mass_sum::AddAtoms(weight_, table_.PackedWeight(row), count);
      if (fits)
        counts_fit = AddCount(result_.counts[static_cast<std::size_t>(row)], atoms) && counts_fit;
    }
    if (counts_fit) return true;
    // Outside every group the count is wrong at once; inside one, a later
    // unknown symbol is the first thing to say.
    if (depth_ == 0) {
      result_.status = FormulaStatus::kCountOverflow;
      return false;
    }
    deferred_overflow_ = true;
    return true;
  }

  // The label at tokens[index] and the symbol behind it.
  bool AddLabelled(std::size_t index) {
    const FormulaToken& symbol = result_.tokens[index + 1];
    const int row = FindRow(text_, symbol);
    if (row == 0) {
      UnknownSymbol(symbol, index + 1);
      return false;
    }
    return AddIsotope(index, index + 1, row, result_.tokens[index].value());
  }

  // Atoms of the isotope `mass_number` of the element in `row`, labelled by
  // the notation from tokens[first] to tokens[symbol].
  bool AddIsotope(std::size_t first, std::size_t symbol, int row, std::uint32_t mass_number) {
    const FormulaToken& token = result_.tokens[symbol];
    const std::string_view element = ElementSymbolOf(table_.Row(row));
    const Isotope* isotope =
        element.empty() ? nullptr : isotopes_.Find(element, static_cast<int>(mass_number));
    if (isotope == nullptr) {
      UnknownIsotope(first, symbol, element);
      return false;
    }
    const StoredReal weight(isotope->mass);
    const AtomCount count = token.value();
    AtomCount atoms = 0;
    const bool fits = factor_ != kHuge && MultiplyCount(count, factor_, atoms);
    mass_sum::AddAtoms(weight_, PackStored(Extended(weight)), count);
    IsotopeAtoms& kept = KeptIsotope(row, mass_number, weight, element);
    if (fits && AddCount(kept.count, atoms)) return true;
    if (count == 0 || factor_ == 0) return true;
    if (depth_ == 0) {
      result_.status = FormulaStatus::kCountOverflow;
      return false;
    }
    deferred_overflow_ = true;
    return true;
  }

  // The result's entry for an isotope, made on its first atoms.
  IsotopeAtoms& KeptIsotope(int row, std::uint32_t mass_number, StoredReal weight,
                            std::string_view element) {
    for (IsotopeAtoms& kept : result_.isotopes) {
      if (kept.row == row && kept.mass_number == mass_number) return kept;
    }
    IsotopeAtoms& kept = result_.isotopes.emplace_back();
    kept.row = static_cast<std::uint8_t>(row);
    kept.mass_number = static_cast<std::uint16_t>(mass_number);
    kept.weight = weight;
    char* at = kept.label.data();
    *at++ = '[';
    at = numbers_internal::PutDecimal(mass_number, at);
    for (const char letter : element) *at++ = letter;
    *at = ']';
    return kept;
  }

  void UnknownIsotope(std::size_t first, std::size_t symbol, std::string_view element) {
    const FormulaToken& label = result_.tokens[first];
    const FormulaToken& token = result_.tokens[symbol];
    const std::size_t place = CharacterPlace(text_, label.offset());
    std::string& reason = result_.reason;
    reason.clear();
    reason += '"';
    reason += text_.substr(label.offset(), token.offset() + token.length() - label.offset());
    reason += "\" at character ";
    formula_text::AppendDecimal(reason, place);
    if (element.empty()) {
      reason += " labels ";
      reason += text_.substr(token.offset(), token.length());
      reason += ", which is not an element: a label names an isotope of an element";
    } else if (!isotopes_.Loaded()) {
      reason += " is an isotope, and there is no isotope table: ";
      reason += isotopes_.Problem();
    } else {
      const std::string exist = isotopes_.MassNumbersText(element);
      reason += " is not an isotope in the isotope table: ";
      reason.append(exist.empty() ? "it has none of " : "the isotopes of ").append(element);
      if (!exist.empty()) reason.append(" have mass numbers ").append(exist);
      const std::string_view count =
          formula_text::LabelAsCount(text_, label.offset(), token.offset(), rewrites_);
      if (!count.empty()) reason.append("; for a count, write ").append(count);
    }
    result_.status = FormulaStatus::kUnknownIsotope;
    result_.bad_token = TokenNumber(result_.tokens, first);
    result_.reason_place = place;
    result_.reason_offset = label.offset();
    result_.reason_bytes = token.offset() + token.length() - label.offset();
  }

  void AddCharge(const FormulaToken& token) {
    const AtomCount size = token.value();
    mass_sum::AddCharge(weight_, size, token.negative());
    AtomCount electrons = 0;
    if (factor_ == 0) return;
    if (factor_ == kHuge || !MultiplyCount(size, factor_, electrons) ||
        !AddCount(token.negative() ? added_electrons_ : removed_electrons_, electrons))
      deferred_overflow_ = true;
  }

  bool NetCharge() {
    constexpr auto kMaxCharge = static_cast<AtomCount>(std::numeric_limits<std::int64_t>::max());
    if (removed_electrons_ >= added_electrons_) {
      const AtomCount net = removed_electrons_ - added_electrons_;
      if (net > kMaxCharge) return false;
      result_.charge = static_cast<std::int64_t>(net);
    } else {
      const AtomCount net = added_electrons_ - removed_electrons_;
      if (net > kMaxCharge) return false;
      result_.charge = -static_cast<std::int64_t>(net);
    }
    return true;
  }

  void UnknownSymbol(const FormulaToken& token, std::size_t index) {
    const std::string_view symbol = text_.substr(token.offset(), token.length());
    const std::size_t place = CharacterPlace(text_, token.offset());
    std::string& reason = result_.reason;
    reason.clear();
    reason += '"';
    reason += symbol;
    reason += "\" at character ";
    formula_text::AppendDecimal(reason, place);
    const std::string_view path =
        table_.LoadPath().empty() ? std::string_view("its file") : table_.LoadPath();
    if (table_.RowCount() == 0) {
      reason += table_.LoadFailed() ? " is unknown: no element table was loaded from "
                                    : " is unknown: the element table is empty";
      if (table_.LoadFailed()) reason += path;
    } else {
      reason += " is not in the element table";
      if (table_.LoadFailed()) reason.append(", which did not load completely from ").append(path);
      AppendSuggestion(symbol, reason);
    }
    result_.status = FormulaStatus::kUnknownSymbol;
    result_.bad_token = TokenNumber(result_.tokens, index);
    result_.reason_place = place;
    result_.reason_offset = token.offset();
    result_.reason_bytes = token.length();
  }

  // For a symbol in small letters, the symbols the user may have meant.
  void AppendSuggestion(std::string_view symbol, std::string& out) const {
    if (symbol[0] < 'a' || symbol[0] > 'z') return;
    auto known = [&](char a, char b) { return table_.FindSymbol(a, b) != 0; };
    const char capital = static_cast<char>(symbol[0] - 'a' + 'A');
    const std::size_t plain = out.size();
    out += ": symbols begin with a capital letter, as in ";
    const std::size_t before_options = out.size();
    if (known(capital, symbol.size() == 2 ? symbol[1] : ' ')) {
      out += capital;
      out += symbol.substr(1);
    }
    if (symbol.size() == 2) {
      const char second = static_cast<char>(symbol[1] - 'a' + 'A');
      if (known(capital, ' ') && known(second, ' ')) {
        if (out.size() != before_options) out += " or ";
        out += capital;
        out += second;
      }
    }
    if (out.size() == before_options) out.resize(plain);
  }

  void NoteCountedRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    std::uint64_t& word = row_counted_[r / 64];
    const std::uint64_t bit = std::uint64_t{1} << (r % 64);
    if ((word & bit) != 0) return;
    word |= bit;
    if (table_.NextWithSameSymbol(row) == 0) lone_rows_counted_[r / 64] |= bit;
    // Noted in the result at once, so that should the evaluation raise, the
    // next one still clears every count it touched.
    result_.named_rows[result_.named_row_count++] = static_cast<std::uint8_t>(row);
  }

  std::string_view text_;
  const ElementTable& table_;
  const IsotopeTable& isotopes_;
  FormulaResult& result_;
  GroupRoom& room_;
  RewriteRoom& rewrites_;
  // The sum of the group being read (core/numbers/storedsum.h); a group's sum is
  // saved packed, in one word.
  RunningSum weight_;
  AtomCount factor_ = 1;         // the product of the multipliers around it
  std::size_t depth_ = 0;        // the groups open around it
  std::size_t depth_limit_ = 0;  // the most groups open at once
  bool weights_ready_ = false;   // the saved weights have their room
  bool factors_ready_ = false;
  bool deferred_overflow_ = false;
  AtomCount added_electrons_ = 0;    // by negative charges
  AtomCount removed_electrons_ = 0;  // by positive charges
  // One bit per row that got atoms: three words to clear, not 144 bytes.
  std::array<std::uint64_t, (ElementTable::kMaxRows + 64) / 64> row_counted_{};
  // ... of them, the rows whose symbol no later row has. A symbol found in
  // one of them takes AddSymbols's shortcut; row 0 is never among them.
  std::array<std::uint64_t, (ElementTable::kMaxRows + 64) / 64> lone_rows_counted_{};
};

}  // namespace

std::span<const std::uint8_t> EvaluateTokens(std::string_view text, const ElementTable& table,
                                             const IsotopeTable& isotopes, std::size_t depth,
                                             FormulaResult& result, GroupRoom& room,
                                             RewriteRoom& rewrites) {
  Evaluator evaluator(text, table, isotopes, result, room, rewrites);
  evaluator.Run(depth);
  if (result.status != FormulaStatus::kMolarMass) return {};
  // Not std::ranges::sort, which the libc++ of Debian 12 (LLVM 14) lacks.
  std::sort(result.isotopes.begin(), result.isotopes.end(),
            [](const IsotopeAtoms& a, const IsotopeAtoms& b) {
              return std::pair(a.row, a.mass_number) < std::pair(b.row, b.mass_number);
            });
  return evaluator.SortNamedRows();
}

}  // namespace pondera
