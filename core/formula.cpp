// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory_resource>
#include <span>

namespace pondera {

namespace {

// The digits of a count or multiplier and the letters of a symbol that are
// held; further ones are read and dropped.
constexpr std::size_t kHeldCharacters = 5;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(int c) { return c >= 'A' && c <= 'Z'; }

constexpr AtomCount kMaxCount = std::numeric_limits<AtomCount>::max();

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

}  // namespace

std::string NormalizeFormula(std::string_view text) {
  // Every ")" that no digit follows gets the multiplier 1, in one pass. The
  // dot's group adds a ")" and at most one digit more than it takes away.
  std::string out;
  out.reserve(text.size() + 2);  // room for the dot's ")" and coefficient
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ')' && (i + 1 == text.size() || !IsDigit(text[i + 1]))) out += '1';
  }

  // Only the last dot becomes a group; it reaches to the end of the text and
  // takes the digits behind the dot as its multiplier (the first five).
  const std::size_t dot = out.rfind('.');
  if (dot == std::string::npos) return out;
  out[dot] = '(';
  std::size_t end = dot + 1;
  while (end < out.size() && IsDigit(out[end])) ++end;
  std::string coefficient = out.substr(dot + 1, std::min(end - (dot + 1), kHeldCharacters));
  if (coefficient.empty()) coefficient.push_back('1');
  out.erase(dot + 1, end - (dot + 1));
  out += ')';
  out += coefficient;
  return out;
}

namespace {

// One run of the tokeniser over normalised text. The pending text of each
// step is written straight into the list: it is empty at the start of every
// step and moved whole at its end, so it only needs a blank in front when it
// is not empty and the list before it is not either.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text)
      : text_(text), length_(static_cast<std::int64_t>(text.size())) {
    // Each character of normalised text gives at most itself and a blank.
    list_.reserve(text.size() * 2);
  }

  std::string Run() && {
    do {
      ++position_;
      current_ = CharAt(position_);
      const int c = current_;
      if (IsDigit(c)) HoldDigit(c);
      if (IsSmall(c)) HoldLetter(c);
      if (c == '(' || c == ')') {
        if (letter_count_ > 0) {
          PendingFromBuffers();
          letter_count_ = 0;
        }
        // Digits gathered without letters are dropped here: 2(OH) loses the 2.
        digit_count_ = 0;
        if (pending_open_) AppendPending(' ');
        AppendPending(static_cast<char>(c));
        if (c == ')') ReadGroupMultiplier();
      }
      // A capital letter where the multiplier stopped starts the next symbol;
      // a small letter there is lost (Ca(OH)2a).
      if (IsCapital(current_)) {
        if (letter_count_ > 0) {
          PendingFromBuffers();
          digit_count_ = 0;
        }
        letters_[0] = static_cast<char>(current_);
        letter_count_ = 1;
      }
      if (position_ == length_) {
        pending_open_ = false;
        PendingFromBuffers();
      }
      pending_open_ = false;
    } while (position_ < length_);
    return std::move(list_);
  }

 private:
  // The character at a 1-based position, or -1 beyond either end.
  int CharAt(std::int64_t position) const {
    if (position < 1 || position > length_) return -1;
    return static_cast<unsigned char>(text_[static_cast<std::size_t>(position - 1)]);
  }

  // Run with the position on a ")" that the pending text already ends with:
  // takes the multiplier digits behind it, and any ")" that follows
  // directly. Closings in a row, as in ((OH)2)3, are read by this loop, so
  // that any number of them costs no stack.
  void ReadGroupMultiplier() {
    for (;;) {
      digit_count_ = 0;
      ++position_;
      while (position_ <= length_ && IsDigit(CharAt(position_))) {
        HoldDigit(CharAt(position_));
        ++position_;
      }
      current_ = CharAt(position_);
      AppendPending(' ');
      AppendDigits();
      digit_count_ = 0;
      if (position_ > length_) return;
      if (current_ == '(') {
        AppendPending(" (");
        return;
      }
      if (current_ != ')') return;
      AppendPending(" )");
    }
  }

  void HoldDigit(int c) {
    if (digit_count_ < kHeldCharacters) digits_[digit_count_++] = static_cast<char>(c);
  }
  void HoldLetter(int c) {
    if (letter_count_ < kHeldCharacters) letters_[letter_count_++] = static_cast<char>(c);
  }

  void OpenPending() {
    if (pending_open_) return;
    if (!list_.empty()) list_ += ' ';
    pending_open_ = true;
  }
  void AppendPending(char c) {
    OpenPending();
    list_ += c;
  }
  void AppendPending(const char* text) {
    OpenPending();
    list_ += text;
  }
  void AppendDigits() {
    if (digit_count_ == 0) return;
    OpenPending();
    list_.append(digits_, digit_count_);
  }
  // The pending text becomes the digits followed by the letters (it is
  // empty whenever this happens).
  void PendingFromBuffers() {
    AppendDigits();
    if (letter_count_ == 0) return;
    OpenPending();
    list_.append(letters_, letter_count_);
  }

  std::string_view text_;
  std::int64_t length_;
  std::int64_t position_ = 0;  // 1-based number of the character handled
  int current_ = -1;           // the character there, -1 for none
  char digits_[kHeldCharacters] = {};
  char letters_[kHeldCharacters] = {};
  std::size_t digit_count_ = 0;
  std::size_t letter_count_ = 0;
  bool pending_open_ = false;
  std::string list_;
};

}  // namespace

std::string TokenizeFormula(std::string_view normalized) { return Tokenizer(normalized).Run(); }

namespace {

// The next token of a list from `i` on, or "" at its end. Tokens are the
// runs of characters other than the blank; a tab is an ordinary character.
std::string_view NextToken(std::string_view list, std::size_t& i) {
  while (i < list.size() && list[i] == ' ') ++i;
  const std::size_t start = i;
  while (i < list.size() && list[i] != ' ') ++i;
  return list.substr(start, i - start);
}

// A multiplier is a run of decimal digits that fits the counts.
bool ParseMultiplier(std::string_view token, AtomCount& value) {
  if (token.empty()) return false;
  value = 0;
  for (char c : token) {
    if (!IsDigit(c) || !MultiplyCount(value, 10, value) ||
        !AddCount(value, static_cast<AtomCount>(c - '0')))
      return false;
  }
  return true;
}

// The evaluator walks the list once with one cursor, keeping a stack of the
// open groups. Atoms at the outermost level count at once; atoms inside
// groups are recorded with their group and counted at the end, each times
// the product of the multipliers of the groups around it. That is the sum
// that counters per nesting level would make, without 143 counters per
// level, and a count only overflows when its true value does not fit.
class Evaluator {
 public:
  Evaluator(std::string_view list, const ElementTable& table, FormulaResult& result)
      : table_(table), result_(result), list_(list) {
    token_ = NextToken(list_, after_token_);
  }

  bool Empty() const { return token_.empty(); }

  // The rows that got atoms, in table order: a short formula then need not
  // look at all 143 counts.
  std::span<const std::uint8_t> CountedRows() {
    std::sort(counted_rows_.begin(), counted_rows_.begin() + counted_row_count_);
    return {counted_rows_.data(), counted_row_count_};
  }

  // Sets the status, the molar mass and the counts of rows 1 to 143.
  void Run() {
    levels_.push_back({StoredReal(), kOutermost, false});
    for (;;) {
      const std::string_view token = token_;
      if (token.empty() || levels_.back().closed) {
        if (CloseLevel()) return;
        continue;
      }
      Advance();
      if (token == ")") {
        levels_.back().closed = true;
      } else if (token == "(") {
        groups_.push_back({levels_.back().group});
        levels_.push_back({StoredReal(), static_cast<int>(groups_.size()) - 1, false});
      } else if (!AddElement(token)) {
        return;
      }
    }
  }

 private:
  static constexpr int kOutermost = -1;

  struct Level {
    StoredReal weight;
    int group;  // kOutermost, or the index into groups_
    bool closed;
  };
  struct Group {
    int parent;  // kOutermost, or the index into groups_
    AtomCount multiplier = 0;
  };
  // Small, as a pasted formula records one per atom inside a group.
  struct GroupAtom {
    int group;
    std::uint8_t row;
    std::uint8_t count;  // an element token counts at most 99
  };

  // The list is read once, token by token: token_ is token number
  // position_, or "" beyond the list.
  void Advance() {
    token_ = NextToken(list_, after_token_);
    ++position_;
  }

  void Fail(FormulaStatus status) { result_.status = status; }
  void FailAtToken(std::int64_t bad_token, BadTokenReason reason) {
    result_.status = FormulaStatus::kBadToken;
    result_.bad_token = bad_token;
    result_.bad_token_reason = reason;
  }

  // Ends the innermost level at the end of the list or behind its ")".
  // Returns true when the evaluation is over.
  bool CloseLevel() {
    const Level closed = levels_.back();
    levels_.pop_back();
    if (levels_.empty()) {
      result_.molar_mass = closed.weight;
      if (AddGroupAtoms()) {
        result_.status = FormulaStatus::kMolarMass;
      } else {
        Fail(FormulaStatus::kCountOverflow);
      }
      return true;
    }
    // The enclosing level takes the token after the group as multiplier,
    // whether or not it is a number.
    AtomCount multiplier;
    const bool valid = ParseMultiplier(token_, multiplier);
    const bool list_ended = token_.empty();
    Advance();
    if (!valid) {
      FailAtToken(position_ - 1, list_ended ? BadTokenReason::kGroupNotClosed
                                            : BadTokenReason::kMultiplierNotANumber);
      return true;
    }
    groups_[static_cast<std::size_t>(closed.group)].multiplier = multiplier;
    Level& level = levels_.back();
    level.weight =
        StoredReal(Extended(closed.weight) * Extended(multiplier) + Extended(level.weight));
    return false;
  }

  // An element token: one or two count digits, then the two characters of
  // the symbol. A blank stands behind the token, so "2H" names "H "; any
  // characters after the symbol's two are ignored ("Cax" is Ca). Returns
  // false when the evaluation has failed.
  bool AddElement(std::string_view token) {
    auto at = [&](std::size_t k) -> char { return k < token.size() ? token[k] : ' '; };
    const std::size_t with_blank = token.size() + 1;
    int count = 1;
    std::size_t symbol_at = 0;
    if (IsDigit(at(0)) && IsDigit(at(1))) {
      count = (at(0) - '0') * 10 + (at(1) - '0');
      symbol_at = 2;
    } else if (IsDigit(at(0))) {
      count = at(0) - '0';
      symbol_at = 1;
    }
    if (with_blank < symbol_at + 2) {
      FailAtToken(position_ - 1, BadTokenReason::kCountWithoutSymbol);
      return false;
    }
    const int first_row = table_.FindSymbol(at(symbol_at), at(symbol_at + 1));
    if (first_row == 0) {
      // Only two digits make a count, so "100H" looks for the symbol "0H".
      FailAtToken(position_ - 1, symbol_at == 2 && IsDigit(at(2))
                                     ? BadTokenReason::kCountOf100OrMore
                                     : BadTokenReason::kUnknownSymbol);
      return false;
    }
    Level& level = levels_.back();
    bool counts_fit = true;
    // Every row with the symbol counts, so a symbol listed twice counts twice.
    for (int row = first_row; row != 0; row = table_.NextWithSameSymbol(row)) {
      NoteCountedRow(row);
      level.weight =
          StoredReal(Extended(table_.Row(row).weight) * Extended(count) + Extended(level.weight));
      if (level.group == kOutermost) {
        counts_fit = AddCount(result_.counts[static_cast<std::size_t>(row)],
                              static_cast<AtomCount>(count)) &&
                     counts_fit;
      } else {
        group_atoms_.push_back(
            {level.group, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(count)});
      }
    }
    if (!counts_fit) Fail(FormulaStatus::kCountOverflow);
    return counts_fit;
  }

  // Counts the atoms recorded inside groups; false when a count does not fit.
  bool AddGroupAtoms() {
    if (group_atoms_.empty()) return true;
    // The product of the multipliers around each group, parents first (a
    // group is always recorded after the group around it). A factor that
    // does not fit only matters when an atom with a count uses it.
    struct Factor {
      AtomCount value = 0;
      bool overflow = false;
    };
    std::pmr::vector<Factor> factors(groups_.size(), &memory_);
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      const int parent = groups_[g].parent;
      const Factor parent_factor =
          parent == kOutermost ? Factor{1, false} : factors[static_cast<std::size_t>(parent)];
      const AtomCount multiplier = groups_[g].multiplier;
      if (multiplier == 0 || (parent_factor.value == 0 && !parent_factor.overflow)) {
        factors[g] = {};
      } else if (parent_factor.overflow ||
                 !MultiplyCount(multiplier, parent_factor.value, factors[g].value)) {
        factors[g] = {0, true};
      }
    }
    for (const GroupAtom& atom : group_atoms_) {
      if (atom.count == 0) continue;
      const Factor factor = factors[static_cast<std::size_t>(atom.group)];
      AtomCount product;
      if (factor.overflow || !MultiplyCount(atom.count, factor.value, product) ||
          !AddCount(result_.counts[static_cast<std::size_t>(atom.row)], product))
        return false;
    }
    return true;
  }

  void NoteCountedRow(int row) {
    const auto r = static_cast<std::size_t>(row);
    if (row_counted_[r]) return;
    row_counted_[r] = true;
    counted_rows_[counted_row_count_++] = static_cast<std::uint8_t>(row);
  }

  const ElementTable& table_;
  FormulaResult& result_;
  std::array<bool, ElementTable::kMaxRows + 1> row_counted_{};
  std::array<std::uint8_t, ElementTable::kMaxRows> counted_rows_;
  std::size_t counted_row_count_ = 0;
  std::string_view list_;
  std::size_t after_token_ = 0;  // where in list_ the token after token_ starts
  std::string_view token_;
  std::int64_t position_ = 1;  // the 1-based number of token_
  // The working lists of a typed formula fit a buffer on the stack; longer
  // ones go on to the heap.
  std::array<std::byte, 2048> buffer_;
  std::pmr::monotonic_buffer_resource memory_{buffer_.data(), buffer_.size()};
  std::pmr::vector<Level> levels_{&memory_};
  std::pmr::vector<Group> groups_{&memory_};
  std::pmr::vector<GroupAtom> group_atoms_{&memory_};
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
  result.checklist.reserve(rows.size() + 2);
  std::string line = "Total: ";
  AppendDecimal(line, result.counts[0]);
  line += " atoms/groups";
  result.checklist.push_back(std::move(line));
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
  result.tokens = TokenizeFormula(NormalizeFormula(formula));
  Evaluator evaluator(result.tokens, table, result);
  if (evaluator.Empty()) return result;
  evaluator.Run();
  if (result.status != FormulaStatus::kMolarMass) return result;

  // Only the rows that got atoms can hold a count.
  const std::span<const std::uint8_t> rows = evaluator.CountedRows();
  AtomCount total = 0;
  for (const int row : rows) {
    if (!AddCount(total, result.counts[static_cast<std::size_t>(row)])) {
      result.status = FormulaStatus::kCountOverflow;
      return result;
    }
  }
  result.counts[0] = total;
  if (Extended(result.molar_mass) < kMinimumMolarMass) {
    result.status = FormulaStatus::kBelowMinimum;
    return result;
  }
  FillChecklist(table, rows, result);
  return result;
}

}  // namespace pondera
