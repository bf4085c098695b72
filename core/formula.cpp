#include "core/formula.h"

#include <algorithm>
#include <vector>

namespace pondera {

std::string Formula;
CounterArray Counts{};
std::int64_t TokenPos = 0;
bool ParseError = false;

namespace {

constexpr std::size_t BufferLimit = 5;  // digits of a count, letters of a symbol

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(int c) { return c >= 'A' && c <= 'Z'; }

// The character at a 1-based position, or -1 beyond either end.
int CharAt(const std::string& text, std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(text.size())) return -1;
  return static_cast<unsigned char>(text[static_cast<std::size_t>(position - 1)]);
}

void Hold(std::string& buffer, int c) {
  if (buffer.size() < BufferLimit) buffer += static_cast<char>(c);
}

}  // namespace

void NormalizeFormula(std::string& text) {
  std::size_t closings = 0;
  bool dotFound = false;
  for (char c : text) {
    closings += c == ')';
    dotFound = dotFound || c == '.';
  }
  if (closings == 0 && !dotFound) return;

  // Every ")" that no digit follows gets the multiplier 1, in one pass. The
  // dot's group adds a ")" and at most one digit more than it takes away.
  std::string out;
  out.reserve(text.size() + closings + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == ')' && (i + 1 == text.size() || !IsDigit(text[i + 1]))) out += '1';
  }

  // Only the last dot becomes a group; it reaches to the end of the text and
  // takes the digits behind the dot as its multiplier (the first five).
  const std::size_t dot = out.rfind('.');
  if (dot != std::string::npos) {
    out[dot] = '(';
    std::string coefficient;
    std::size_t end = dot + 1;
    while (end < out.size() && IsDigit(out[end])) {
      Hold(coefficient, out[end]);
      ++end;
    }
    out.erase(dot + 1, end - (dot + 1));
    if (coefficient.empty()) coefficient.push_back('1');
    out += ')';
    out += coefficient;
  }
  text = std::move(out);
}

namespace {

// The steps of ReadGroupMultiplier over any form of the tokeniser's state:
// the public one with its texts, or the tokeniser's own below.
template <typename State>
void GroupMultiplier(const std::string& text, State& state) {
  const auto length = static_cast<std::int64_t>(text.size());
  // Closings in a row, as in ((OH)2)3, are read by this loop rather than by
  // calling again, so that any number of them costs no stack.
  for (;;) {
    state.ClearDigits();
    ++state.Position;
    while (state.Position <= length && IsDigit(CharAt(text, state.Position))) {
      state.HoldDigit(CharAt(text, state.Position));
      ++state.Position;
    }
    state.Current = CharAt(text, state.Position);
    state.AppendPending(' ');
    state.AppendDigitsToPending();
    state.ClearDigits();
    if (state.Position > length) return;
    if (state.Current == '(') {
      state.AppendPending(" (");
      return;
    }
    if (state.Current != ')') return;
    state.AppendPending(" )");
  }
}

// TokenizerState as GroupMultiplier reads and writes it.
struct PublicState {
  TokenizerState& S;
  std::int64_t& Position;
  int& Current;

  explicit PublicState(TokenizerState& s) : S(s), Position(s.Position), Current(s.Current) {}
  void ClearDigits() { S.Digits.clear(); }
  void HoldDigit(int c) { Hold(S.Digits, c); }
  void AppendPending(char c) { S.Pending += c; }
  void AppendPending(const char* text) { S.Pending += text; }
  void AppendDigitsToPending() { S.Pending += S.Digits; }
};

// The tokeniser's own state: the digit and letter buffers in place, and the
// pending text written straight into the list. That is the same as moving
// it there, because the pending text is empty at the start of every
// iteration and moved whole at its end: it only needs the blank in front
// when it is not empty and the list before it is not either.
class ListBuilder {
 public:
  explicit ListBuilder(std::size_t length) { list_.reserve(length * 2 + 8); }

  std::int64_t Position = 0;
  int Current = -1;

  void ClearDigits() { digitCount_ = 0; }
  void HoldDigit(int c) {
    if (digitCount_ < BufferLimit) digits_[digitCount_++] = static_cast<char>(c);
  }
  bool HasLetters() const { return letterCount_ > 0; }
  void ClearLetters() { letterCount_ = 0; }
  void HoldLetter(int c) {
    if (letterCount_ < BufferLimit) letters_[letterCount_++] = static_cast<char>(c);
  }
  void SetLetter(int c) {
    letters_[0] = static_cast<char>(c);
    letterCount_ = 1;
  }

  bool PendingEmpty() const { return !open_; }
  void AppendPending(char c) {
    Open();
    list_ += c;
  }
  void AppendPending(const char* text) {
    Open();
    list_ += text;
  }
  void AppendDigitsToPending() {
    if (digitCount_ == 0) return;
    Open();
    list_.append(digits_, digitCount_);
  }
  // The pending text becomes the digit buffer followed by the letter buffer
  // (it is empty whenever this happens).
  void PendingFromBuffers() {
    AppendDigitsToPending();
    if (letterCount_ == 0) return;
    Open();
    list_.append(letters_, letterCount_);
  }
  void MovePending() { open_ = false; }

  std::string& List() { return list_; }

 private:
  void Open() {
    if (open_) return;
    if (!list_.empty()) list_ += ' ';
    open_ = true;
  }

  char digits_[BufferLimit];
  char letters_[BufferLimit];
  std::size_t digitCount_ = 0;
  std::size_t letterCount_ = 0;
  bool open_ = false;
  std::string list_;
};

}  // namespace

void ReadGroupMultiplier(const std::string& text, TokenizerState& state) {
  PublicState publicState(state);
  GroupMultiplier(text, publicState);
}

void TokenizeFormula(std::string& text) {
  ListBuilder state(text.size());
  const auto length = static_cast<std::int64_t>(text.size());
  do {
    ++state.Position;
    state.Current = CharAt(text, state.Position);
    const int c = state.Current;
    if (IsDigit(c)) state.HoldDigit(c);
    if (IsSmall(c)) state.HoldLetter(c);
    if (c == '(' || c == ')') {
      if (state.HasLetters()) {
        state.PendingFromBuffers();
        state.ClearLetters();
      }
      // Digits gathered without letters are dropped here: 2(OH) loses the 2.
      state.ClearDigits();
      if (!state.PendingEmpty()) state.AppendPending(' ');
      state.AppendPending(static_cast<char>(c));
      if (c == ')') GroupMultiplier(text, state);
    }
    // A capital letter where the multiplier stopped starts the next symbol;
    // a small letter there is lost (Ca(OH)2a).
    if (IsCapital(state.Current)) {
      if (!state.HasLetters()) {
        state.SetLetter(state.Current);
      } else {
        state.PendingFromBuffers();
        state.SetLetter(state.Current);
        state.ClearDigits();
      }
    }
    if (state.Position == length) {
      state.MovePending();
      state.PendingFromBuffers();
    }
    state.MovePending();
  } while (state.Position < length);
  text = std::move(state.List());
}

void ClearCounts(CounterArray& counts) { counts.fill(0); }

std::string StripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

namespace {

// The next token of a list from `i` on, or "" at its end. Tokens are the
// runs of characters other than the blank; a tab is an ordinary character.
std::string_view NextToken(std::string_view list, std::size_t& i) {
  while (i < list.size() && list[i] == ' ') ++i;
  const std::size_t start = i;
  while (i < list.size() && list[i] != ' ') ++i;
  return list.substr(start, i - start);
}

}  // namespace

std::string GetToken(std::string_view list, std::int64_t n) {
  std::size_t i = 0;
  for (std::int64_t k = 1;; ++k) {
    const std::string_view token = NextToken(list, i);
    if (token.empty()) return {};
    if (k == n) return std::string(token);
  }
}

namespace {

// The entries 1 to ElementCount by symbol: a small hash table of the
// two-character symbols, each slot with the first entry of that symbol and
// the further ones chained in table order. It is built again only when the
// table has changed (see ElementsVersion).
class SymbolIndex {
 public:
  void Update() {
    const int count =
        ElementCount < 0 ? 0 : (ElementCount > MaxElements ? MaxElements : ElementCount);
    if (built_ && version_ == ElementsVersion && count_ == count) return;
    built_ = true;
    version_ = ElementsVersion;
    count_ = count;
    for (Slot& slot : slots_) slot = Slot{};
    std::uint8_t last[SlotCount] = {};
    for (int entry = 1; entry <= count; ++entry) {
      next_[entry] = 0;
      const std::string& symbol = Elements[static_cast<std::size_t>(entry)].Symbol;
      // A symbol of another length differs from every symbol looked up.
      if (symbol.size() != 2) continue;
      const std::uint16_t key = KeyOf(symbol[0], symbol[1]);
      std::size_t s = SlotOf(key);
      while (slots_[s].First != 0 && slots_[s].Key != key) s = (s + 1) % SlotCount;
      if (slots_[s].First == 0) {
        slots_[s] = {key, static_cast<std::uint8_t>(entry)};
      } else {
        next_[last[s]] = static_cast<std::uint8_t>(entry);
      }
      last[s] = static_cast<std::uint8_t>(entry);
    }
  }

  // Calls `match` with every entry number whose symbol is a b, in order.
  template <typename Match>
  void ForEach(char a, char b, Match&& match) const {
    const std::uint16_t key = KeyOf(a, b);
    for (std::size_t s = SlotOf(key); slots_[s].First != 0; s = (s + 1) % SlotCount) {
      if (slots_[s].Key != key) continue;
      for (int entry = slots_[s].First; entry != 0; entry = next_[entry]) match(entry);
      return;
    }
  }

 private:
  static constexpr std::size_t SlotCount = 256;  // at most 143 symbols: never full
  static_assert(MaxElements < SlotCount && MaxElements <= 255, "entries fit the index");

  struct Slot {
    std::uint16_t Key = 0;
    std::uint8_t First = 0;  // 0: empty
  };

  static std::uint16_t KeyOf(char a, char b) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(a) |
                                      (static_cast<unsigned char>(b) << 8));
  }
  static std::size_t SlotOf(std::uint16_t key) { return (key * 0x9E3779B1u) >> 24; }

  Slot slots_[SlotCount];
  std::uint8_t next_[MaxElements + 1] = {};
  bool built_ = false;
  std::uint64_t version_ = 0;
  int count_ = 0;
};

// Atoms counted at the outermost level or added from groups, kept between
// evaluations with only the entries a formula touched to clear again, so
// that a short formula does not pay for the whole table.
struct AddedCounts {
  CounterArray Added{};
  std::array<bool, MaxElements + 1> Touched{};
  std::vector<int> Entries;

  // Adds `n` to the entry; returns false when it no longer fits.
  bool Add(int entry, Counter n) {
    const auto e = static_cast<std::size_t>(entry);
    if (!Touched[e]) {
      Touched[e] = true;
      Entries.push_back(entry);
    }
    return !__builtin_add_overflow(Added[e], n, &Added[e]);
  }

  void Clear() {
    for (int entry : Entries) {
      Added[static_cast<std::size_t>(entry)] = 0;
      Touched[static_cast<std::size_t>(entry)] = false;
    }
    Entries.clear();
  }
};

struct Level {
  StoredReal Weight;
  int Group;  // -1 for the level of the call itself
  bool Closed = false;
};

struct Group {
  int Parent;
  Counter Multiplier = 0;
};

struct Atom {
  int Group;
  int Entry;
  Counter Count;
};

// A multiplier is a run of decimal digits that fits the counters.
bool ParseMultiplier(std::string_view token, Counter& value) {
  if (token.empty()) return false;
  value = 0;
  for (char c : token) {
    if (!IsDigit(c)) return false;
    if (__builtin_mul_overflow(value, Counter{10}, &value) ||
        __builtin_add_overflow(value, static_cast<Counter>(c - '0'), &value))
      return false;
  }
  return true;
}

// Working storage kept between evaluations, so that a typed formula costs
// no allocations.
struct EvalBuffers {
  std::vector<std::string_view> Tokens;
  std::vector<Level> Levels;
  std::vector<Group> Groups;
  std::vector<Atom> Atoms;
  std::vector<Counter> Factors;
  std::vector<char> FactorOverflow;
  SymbolIndex Index;
  AddedCounts Added;
};

void SplitTokens(std::string_view list, std::vector<std::string_view>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  for (std::string_view token = NextToken(list, i); !token.empty(); token = NextToken(list, i))
    tokens.push_back(token);
}

// Adds the atoms counted inside groups, each times the product of the
// multipliers of the groups around it. This is the same sum the per-level
// counters of nested groups make, without an array of counters per level,
// and a count only overflows when its true value does not fit.
bool AddGroupAtoms(EvalBuffers& b) {
  b.Factors.resize(b.Groups.size());
  b.FactorOverflow.assign(b.Groups.size(), 0);
  for (std::size_t g = 0; g < b.Groups.size(); ++g) {
    const int parent = b.Groups[g].Parent;
    const Counter parentFactor = parent < 0 ? 1 : b.Factors[static_cast<std::size_t>(parent)];
    const bool parentOverflow = parent >= 0 && b.FactorOverflow[static_cast<std::size_t>(parent)];
    const Counter multiplier = b.Groups[g].Multiplier;
    if (multiplier == 0 || (parentFactor == 0 && !parentOverflow)) {
      b.Factors[g] = 0;
    } else if (parentOverflow || __builtin_mul_overflow(multiplier, parentFactor, &b.Factors[g])) {
      b.FactorOverflow[g] = 1;
      b.Factors[g] = 0;
    }
  }
  for (const Atom& atom : b.Atoms) {
    if (atom.Count == 0) continue;
    const auto g = static_cast<std::size_t>(atom.Group);
    if (b.FactorOverflow[g]) return false;
    Counter product;
    if (__builtin_mul_overflow(atom.Count, b.Factors[g], &product) ||
        !b.Added.Add(atom.Entry, product))
      return false;
  }
  return true;
}

}  // namespace

StoredReal EvalGroup(const std::string& list, CounterArray& counts) {
  static EvalBuffers b;
  SplitTokens(list, b.Tokens);
  b.Index.Update();
  b.Levels.clear();
  b.Groups.clear();
  b.Atoms.clear();
  b.Levels.push_back({StoredReal(), -1, false});
  // Every way out, a raised error included, leaves the added counts clear.
  struct ClearAdded {
    AddedCounts& Added;
    ~ClearAdded() { Added.Clear(); }
  } clearAdded{b.Added};

  const auto tokenCount = static_cast<std::int64_t>(b.Tokens.size());
  auto tokenAt = [&](std::int64_t n) -> std::string_view {
    return n >= 1 && n <= tokenCount ? b.Tokens[static_cast<std::size_t>(n - 1)]
                                     : std::string_view();
  };

  for (;;) {
    const std::string_view token = tokenAt(TokenPos);
    if (ParseError) return b.Levels.back().Weight;
    if (token.empty() || b.Levels.back().Closed) {
      const StoredReal groupWeight = b.Levels.back().Weight;
      const int group = b.Levels.back().Group;
      b.Levels.pop_back();
      if (b.Levels.empty()) {
        if (!AddGroupAtoms(b)) {
          ParseError = true;
          return groupWeight;
        }
        // In table order, as the counters were added before: an overflow
        // stops at the entry where it happens.
        std::sort(b.Added.Entries.begin(), b.Added.Entries.end());
        for (int entry : b.Added.Entries) {
          const auto e = static_cast<std::size_t>(entry);
          if (__builtin_add_overflow(counts[e], b.Added.Added[e], &counts[e])) {
            ParseError = true;
            break;
          }
        }
        return groupWeight;
      }
      // The enclosing level takes the token after the group as multiplier,
      // whether or not it is a number.
      Counter multiplier;
      const bool valid = ParseMultiplier(tokenAt(TokenPos), multiplier);
      ++TokenPos;
      if (!valid) {
        ParseError = true;
        return b.Levels.back().Weight;
      }
      b.Groups[static_cast<std::size_t>(group)].Multiplier = multiplier;
      Level& level = b.Levels.back();
      level.Weight = StoredReal(Extended(groupWeight) * Extended(multiplier) + Extended(level.Weight));
      continue;
    }

    if (token == ")") {
      ++TokenPos;
      b.Levels.back().Closed = true;
      continue;
    }
    if (token == "(") {
      ++TokenPos;
      b.Groups.push_back({b.Levels.back().Group});
      b.Levels.push_back({StoredReal(), static_cast<int>(b.Groups.size()) - 1, false});
      continue;
    }

    // An element token: one or two count digits, then the two characters of
    // the symbol; a blank stands behind the token, so "2H" names "H ".
    ++TokenPos;
    auto at = [&](std::size_t k) -> char { return k < token.size() ? token[k] : ' '; };
    const std::size_t withBlank = token.size() + 1;
    int count;
    std::size_t symbolAt;
    if (!IsDigit(at(0))) {
      count = 1;
      symbolAt = 0;
    } else if (!IsDigit(at(1))) {
      count = at(0) - '0';
      symbolAt = 1;
    } else {
      count = (at(0) - '0') * 10 + (at(1) - '0');
      symbolAt = 2;
    }
    if (withBlank < symbolAt + 2) {
      ParseError = true;
      continue;
    }
    const char a = at(symbolAt);
    const char c = at(symbolAt + 1);
    Level& level = b.Levels.back();
    bool matched = false;
    // Every entry with the symbol counts, so a symbol listed twice counts twice.
    b.Index.ForEach(a, c, [&](int entry) {
      matched = true;
      level.Weight =
          StoredReal(Extended(Elements[static_cast<std::size_t>(entry)].Weight) * Extended(count) +
                Extended(level.Weight));
      if (level.Group < 0) {
        if (!b.Added.Add(entry, static_cast<Counter>(count))) ParseError = true;
      } else {
        b.Atoms.push_back({level.Group, entry, static_cast<Counter>(count)});
      }
    });
    if (!matched) ParseError = true;
  }
}

}  // namespace pondera
