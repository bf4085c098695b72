// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>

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

// `a` * `b` into `product`; false when it would not fit.
bool MultiplyCount(AtomCount a, AtomCount b, AtomCount& product) {
  if (a != 0 && b > kMaxCount / a) return false;
  product = a * b;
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

bool IsPositiveZero(const StoredReal& weight) {
  const Extended value(weight);
  return value.IsZero() && !value.IsNegative();
}

// The evaluator walks the tokens once. Each group's weight is summed on
// its own and added, times its multiplier, to the weight around it at its
// closing bracket; each atom counts at once, times the product of the
// multipliers around it, which the reader wrote into every opening bracket.
// Only what cannot be worked out again is kept per open group: a weight
// around it that is not 0, and a product of multipliers that a division
// cannot give back. So deep nesting costs no memory per level.
class Evaluator {
 public:
  Evaluator(std::string_view text, const ElementTable& table, FormulaResult& result)
      : text_(text), table_(table), result_(result) {}

  // The rows that got atoms, in table order: a short formula then need not
  // look at all 143 counts.
  std::span<const std::uint8_t> CountedRows() {
    std::sort(counted_rows_.begin(), counted_rows_.begin() + counted_row_count_);
    return {counted_rows_.data(), counted_row_count_};
  }

  // Sets the status, the molar mass, the counts of rows 1 to 143 and the
  // charge.
  void Run(std::size_t depth) {
    // Deep nesting keeps a weight per level; room for all of them at once
    // spares the copies of a growing list.
    if (depth > 64) saved_weights_.reserve(depth + 1);
    const std::vector<FormulaToken>& tokens = result_.tokens;
    const FormulaToken* part = nullptr;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const FormulaToken& token = tokens[i];
      switch (token.kind()) {
        case TokenKind::kSymbol:
          if (!AddSymbol(token, i)) return;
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
      }
    }
    if (part != nullptr) Close(part->value());
    result_.molar_mass = weight_;
    if (deferred_overflow_ || !NetCharge()) {
      result_.status = FormulaStatus::kCountOverflow;
      return;
    }
    result_.status = FormulaStatus::kMolarMass;
  }

 private:
  // A stored weight in two words, so a pasted formula nested a million
  // times over needs no more than its tokens do.
  struct SavedWeight {
    SavedWeight(std::size_t depth, StoredReal weight)
        : significand(Extended(weight).Significand()),
          depth(static_cast<std::uint32_t>(depth)),
          exponent(static_cast<std::int16_t>(Extended(weight).Exponent())),
          negative(Extended(weight).IsNegative()) {}
    StoredReal Weight() const {
      return StoredReal(Extended::FromParts(negative, exponent, significand));
    }

    std::uint64_t significand;
    std::uint32_t depth;
    std::int16_t exponent;
    bool negative;
  };
  struct SavedFactor {
    std::size_t depth;
    AtomCount factor;
  };

  void Open(AtomCount multiplier) {
    const AtomCount inside = Factor(factor_, multiplier);
    // Dividing by the multiplier gives the factor back, unless it is 0 or
    // the product overflowed from a factor that fitted.
    if (multiplier == 0 || (inside == kHuge && factor_ != kHuge))
      saved_factors_.push_back({depth_, factor_});
    if (!IsPositiveZero(weight_)) saved_weights_.emplace_back(depth_, weight_);
    ++depth_;
    factor_ = inside;
    weight_ = StoredReal();
  }

  void Close(AtomCount multiplier) {
    const StoredReal group = weight_;
    --depth_;
    weight_ = StoredReal();
    if (!saved_weights_.empty() && saved_weights_.back().depth == depth_) {
      weight_ = saved_weights_.back().Weight();
      saved_weights_.pop_back();
    }
    if (!saved_factors_.empty() && saved_factors_.back().depth == depth_) {
      factor_ = saved_factors_.back().factor;
      saved_factors_.pop_back();
    } else if (factor_ != kHuge) {
      factor_ /= multiplier;
    }
    weight_ = StoredReal(Extended(group) * Extended(multiplier) + Extended(weight_));
  }

  // Adds the token's atoms; false, with the status set, when the evaluation
  // ends here.
  bool AddSymbol(const FormulaToken& token, std::size_t index) {
    const char first = text_[token.offset()];
    const char second = token.length() == 2 ? text_[token.offset() + 1] : ' ';
    const int first_row = table_.FindSymbol(first, second);
    if (first_row == 0) {
      UnknownSymbol(token, index);
      return false;
    }
    const AtomCount count = token.value();
    AtomCount atoms = 0;
    const bool fits =
        count == 0 || factor_ == 0 || (factor_ != kHuge && MultiplyCount(count, factor_, atoms));
    bool counts_fit = fits;
    // Every row with the symbol counts, so a symbol listed twice counts twice.
    for (int row = first_row; row != 0; row = table_.NextWithSameSymbol(row)) {
      NoteCountedRow(row);
      weight_ = StoredReal(Extended(table_.Row(row).weight) * Extended(count) + Extended(weight_));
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

  void AddCharge(const FormulaToken& token) {
    const Extended electron(kElectronMolarMass);
    const AtomCount size = token.value();
    weight_ =
        StoredReal((token.negative() ? electron : -electron) * Extended(size) + Extended(weight_));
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
    const std::string symbol(text_.substr(token.offset(), token.length()));
    const std::size_t place = CharacterPlace(text_, token.offset());
    std::string reason = "\"" + symbol + "\" at character " + std::to_string(place);
    const std::string path =
        table_.LoadPath().empty() ? std::string("its file") : table_.LoadPath();
    if (table_.RowCount() == 0) {
      reason += table_.LoadFailed() ? " is unknown: no element table was loaded from " + path
                                    : " is unknown: the element table is empty";
    } else {
      reason += " is not in the element table";
      if (table_.LoadFailed()) reason += ", which did not load completely from " + path;
      reason += Suggestion(symbol);
    }
    result_.status = FormulaStatus::kUnknownSymbol;
    result_.bad_token = TokenNumber(result_.tokens, index);
    result_.reason = std::move(reason);
    result_.reason_place = place;
  }

  // For a symbol in small letters, the symbols the user may have meant.
  std::string Suggestion(const std::string& symbol) const {
    if (symbol[0] < 'a' || symbol[0] > 'z') return {};
    auto known = [&](char a, char b) { return table_.FindSymbol(a, b) != 0; };
    const char capital = static_cast<char>(symbol[0] - 'a' + 'A');
    std::string options;
    if (known(capital, symbol.size() == 2 ? symbol[1] : ' ')) {
      options.assign(1, capital).append(symbol, 1);
    }
    if (symbol.size() == 2) {
      const char second = static_cast<char>(symbol[1] - 'a' + 'A');
      if (known(capital, ' ') && known(second, ' '))
        options.append(options.empty() ? "" : " or ").append({capital, second});
    }
    if (options.empty()) return {};
    return ": symbols begin with a capital letter, as in " + options;
  }

  void NoteCountedRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    if (row_counted_[r]) return;
    row_counted_[r] = true;
    counted_rows_[counted_row_count_++] = static_cast<std::uint8_t>(row);
  }

  std::string_view text_;
  const ElementTable& table_;
  FormulaResult& result_;
  StoredReal weight_;      // the sum of the group being read
  AtomCount factor_ = 1;   // the product of the multipliers around it
  std::size_t depth_ = 0;  // the groups open around it
  std::vector<SavedWeight> saved_weights_;
  std::vector<SavedFactor> saved_factors_;
  bool deferred_overflow_ = false;
  AtomCount added_electrons_ = 0;    // by negative charges
  AtomCount removed_electrons_ = 0;  // by positive charges
  std::array<bool, ElementTable::kMaxRows + 1> row_counted_{};
  std::array<std::uint8_t, ElementTable::kMaxRows> counted_rows_;
  std::size_t counted_row_count_ = 0;
};

void AppendDecimal(std::string& out, AtomCount n) {
  char digits[std::numeric_limits<AtomCount>::digits10 + 1];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) out += digits[--count];
}

void FillChecklist(const ElementTable& table, std::span<const std::uint8_t> rows,
                   FormulaResult& result) {
  result.checklist.reserve(rows.size() + 3);
  std::string line = "Total: ";
  AppendDecimal(line, result.counts[0]);
  line += " atoms/groups";
  result.checklist.push_back(std::move(line));
  if (result.charge != 0) {
    // As chemists write it: the size, then the sign.
    line = "Charge: ";
    const std::int64_t charge = result.charge;
    AppendDecimal(line,
                  charge < 0 ? 0 - static_cast<AtomCount>(charge) : static_cast<AtomCount>(charge));
    line += charge < 0 ? '-' : '+';
    result.checklist.push_back(std::move(line));
  }
  result.checklist.emplace_back(" ");
  for (const int row : rows) {
    const AtomCount count = result.counts[static_cast<std::size_t>(row)];
    if (count == 0) continue;
    const ElementRecord& record = table.Row(row);
    line.clear();
    // The count's digits, " ", the symbol, " (", the name and ")".
    line.reserve(std::numeric_limits<AtomCount>::digits10 + 6 + record.symbol.size() +
                 record.name.size());
    AppendDecimal(line, count);
    line += ' ';
    line += record.symbol;
    line += " (";
    line += record.name;
    line += ')';
    result.checklist.push_back(std::move(line));
  }
}

}  // namespace

FormulaResult Evaluate(std::string_view formula, const ElementTable& table) {
  FormulaResult result;
  if (formula.empty()) return result;
  FormulaReading reading = ReadFormula(formula);
  result.tokens = std::move(reading.tokens);
  if (!reading.Read()) {
    result.status = FormulaStatus::kUnreadable;
    result.reason = std::move(reading.error);
    result.reason_place = reading.error_place;
    result.bad_token = reading.missing_token;
    return result;
  }
  if (result.tokens.empty()) {
    result.status = FormulaStatus::kNoTokens;
    result.reason = "No element symbol in the formula";
    return result;
  }
  Evaluator evaluator(formula, table, result);
  evaluator.Run(reading.depth + 1);
  if (result.status == FormulaStatus::kCountOverflow) result.reason = "Too many atoms to count";
  if (result.status != FormulaStatus::kMolarMass) return result;

  // Only the rows that got atoms can hold a count.
  const std::span<const std::uint8_t> rows = evaluator.CountedRows();
  AtomCount total = 0;
  for (const int row : rows) {
    if (!AddCount(total, result.counts[static_cast<std::size_t>(row)])) {
      result.status = FormulaStatus::kCountOverflow;
      result.reason = "Too many atoms to count";
      return result;
    }
  }
  result.counts[0] = total;
  if (Extended(result.molar_mass) < kMinimumMolarMass) {
    result.status = FormulaStatus::kBelowMinimum;
    result.reason = "A molar mass below 0.8";
    return result;
  }
  FillChecklist(table, rows, result);
  return result;
}

std::string MolarMassText(const FormulaResult& result) {
  if (result.status == FormulaStatus::kEmpty) return {};
  if (!result.HasMolarMass()) return kErrorText;
  return FormatFixed(Extended(result.molar_mass), 2);
}

void EvaluateInto(std::string_view formula, const ElementTable& table,
                  const EvaluationParts& parts, FormulaResult& result) {
  result = Evaluate(formula, table);
  if (!parts.checklist) result.checklist.clear();
}

}  // namespace pondera
