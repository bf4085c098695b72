// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formulareader.h"

#include <algorithm>
#include <numeric>

namespace pondera {

namespace {

// One character of the text: its code point and its bytes. A byte that
// begins no valid UTF-8 sequence is a character of one byte, kInvalid.
constexpr char32_t kInvalid = 0xffffffff;
// Both sentinels lie above 0x10ffff, the last code point of Unicode, so they can't collide with a
// decoded character and fail the range tests below.
constexpr char32_t kEnd = 0xfffffffe;  // beyond the end of the text

struct Character {
  char32_t code;
  std::size_t bytes;
};

// Before the end of the text the result covers at least one byte, so a loop that adds `bytes`
// moves on; at the end it is kEnd with 0 bytes, and such a loop has to stop by itself. A broken
// sequence gives up its first byte alone, and the next byte is then decoded afresh.
Character Decode(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {kEnd, 0};
  const auto first = static_cast<unsigned char>(text[at]);
  if (first < 0x80) return {first, 1};
  std::size_t bytes;
  char32_t code;
  char32_t least;  // below it, the sequence is too long for its value
  // 0xc0 and 0xc1 could begin nothing but overlong forms of ASCII, and bytes above 0xf4 would lead
  // past 0x10ffff, so neither is accepted as a first byte.
  if (first >= 0xc2 && first <= 0xdf) {
    bytes = 2, code = first & 0x1fu, least = 0x80;
  } else if (first >= 0xe0 && first <= 0xef) {
    bytes = 3, code = first & 0x0fu, least = 0x800;
  } else if (first >= 0xf0 && first <= 0xf4) {
    bytes = 4, code = first & 0x07u, least = 0x10000;
  } else {
    return {kInvalid, 1};
  }
  // `at` is below the size here, so the subtraction can't wrap. The test has to precede the loop,
  // which reads text[at + i] unchecked.
  if (text.size() - at < bytes) return {kInvalid, 1};
  for (std::size_t i = 1; i < bytes; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0u) != 0x80u) return {kInvalid, 1};
    code = code << 6 | (next & 0x3fu);
  }
  // E0 80 80 would decode to 0, below the least value 0x800 of three bytes, and ED A0 80 to the
  // surrogate 0xd800; both are refused although their bytes have the right pattern.
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return {kInvalid, 1};
  return {code, bytes};
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsCapital(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(char32_t c) { return c >= 'a' && c <= 'z'; }
bool IsSubscript(char32_t c) { return c >= 0x2080 && c <= 0x2089; }  // ₀ to ₉
bool IsOpening(char32_t c) { return c == '(' || c == '[' || c == '{'; }
bool IsClosing(char32_t c) { return c == ')' || c == ']' || c == '}'; }

// The crystal-water and adduct dots: . * · ⋅ • ∙
bool IsDot(char32_t c) {
  return c == '.' || c == '*' || c == 0xb7 || c == 0x22c5 || c == 0x2022 || c == 0x2219;
}

// Whatever is neither "(" nor "[" is taken for "{", so the caller must have checked that `opening`
// is an opening bracket.
char32_t ClosingOf(char opening) { return opening == '(' ? U')' : opening == '[' ? U']' : U'}'; }

// A sign of a charge: 1 for "+", -1 for "-" or the minus sign U+2212, 0
// for anything else.
int SignOf(char32_t c) {
  if (c == '+') return 1;
  if (c == '-' || c == 0x2212) return -1;
  return 0;
}
int SuperscriptSignOf(char32_t c) {
  if (c == 0x207a) return 1;   // ⁺
  if (c == 0x207b) return -1;  // ⁻
  return 0;
}
// ⁰ ¹ ² ³ ⁴ to ⁹ as 0 to 9, or -1.
int SuperscriptDigitOf(char32_t c) {
  if (c == 0x2070) return 0;
  // ¹ ² ³ are Latin-1 characters and stand apart from the run at 0x2070, so they need cases of
  // their own; from ⁴ on, the distance to 0x2070 is the digit.
  if (c == 0xb9) return 1;
  if (c == 0xb2) return 2;
  if (c == 0xb3) return 3;
  if (c >= 0x2074 && c <= 0x2079) return static_cast<int>(c - 0x2070);
  return -1;
}

// A denominator of 0 also marks a value too long to work with, for which FailFraction still
// reports the fraction but proposes no rewritten formula.
struct Fraction {
  std::uint64_t numerator = 0;
  std::uint64_t denominator = 0;  // 0: not a fraction
};

// ¼ ½ ¾ and ⅐ to ⅞.
Fraction VulgarFractionOf(char32_t c) {
  switch (c) {
    case 0xbc:
      return {1, 4};
    case 0xbd:
      return {1, 2};
    case 0xbe:
      return {3, 4};
    case 0x2150:
      return {1, 7};
    case 0x2151:
      return {1, 9};
    case 0x2152:
      return {1, 10};
    case 0x2153:
      return {1, 3};
    case 0x2154:
      return {2, 3};
    case 0x2155:
      return {1, 5};
    case 0x2156:
      return {2, 5};
    case 0x2157:
      return {3, 5};
    case 0x2158:
      return {4, 5};
    case 0x2159:
      return {1, 6};
    case 0x215a:
      return {5, 6};
    case 0x215b:
      return {1, 8};
    case 0x215c:
      return {3, 8};
    case 0x215d:
      return {5, 8};
    case 0x215e:
      return {7, 8};
    default:
      return {};
  }
}

std::string Decimal(std::uint64_t n) { return std::to_string(n); }

// The character at `offset` as a reason names it: "+" in quotes, with its
// code for what a font may not show.
std::string Name(std::string_view text, std::size_t offset) {
  // `offset` must lie inside the text: the branch for an invalid byte reads text[offset] directly.
  const Character c = Decode(text, offset);
  if (c.code == kInvalid) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(text[offset]);
    return std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 15] + " (not UTF-8 text)";
  }
  char code[16];
  static constexpr char kHex[] = "0123456789ABCDEF";
  int n = 0;
  // Four hex digits up to 0xffff, six above: "+" gives U+002B, and 0x1f600 gives U+01F600.
  for (int shift = c.code > 0xffff ? 20 : 12; shift >= 0; shift -= 4)
    code[n++] = kHex[(c.code >> shift) & 15];
  std::string plus("U+");
  plus.append(code, static_cast<std::size_t>(n));
  // Control characters, those of ASCII and those from 0x80 to 0x9f, are named by code alone, since
  // quoting them would put an invisible or disruptive character into the message.
  if (c.code < 0x20 || c.code == 0x7f || (c.code >= 0x80 && c.code < 0xa0)) return plus;
  std::string quoted(1, '"');
  quoted.append(text.substr(offset, c.bytes)).append(1, '"');
  if (c.code >= 0x80) quoted.append(" (").append(plus).append(1, ')');
  return quoted;
}

// The subscript digits ₀ to ₉ are three bytes each: E2 82 80 to E2 82 89.
void AppendDigits(std::string& out, std::string_view digits) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const auto c = static_cast<unsigned char>(digits[i]);
    // The last byte less 0x80 is the digit: ₂ is E2 82 82 and gives "2". The middle byte is not
    // looked at, so the input has to be a run of digits that ReadDigits accepted.
    if (c == 0xe2 && i + 2 < digits.size()) {
      out += static_cast<char>('0' + (static_cast<unsigned char>(digits[i + 2]) - 0x80));
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Reads the text once from left to right, with `at_` as the shared reading place, and appends
// tokens in text order. A Read function returns false after Fail has stored the reason, and its
// callers pass that false straight up, so the first error ends the reading and the tokens found
// before it stay in the result. Brackets are kept on a stack of their own rather than by
// recursion, so deep nesting costs no call stack.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  FormulaReading Run() && {
    // This comes before the reserve below, so the length of the input can't drive the allocation
    // beyond kMaxFormulaBytes tokens.
    if (text_.size() > kMaxFormulaBytes) {
      Fail(0, "The formula is too long to read");
      return std::move(out_);
    }
    // Every token covers at least one byte of its own.
    out_.tokens.reserve(text_.size());
    SkipBlanks();
    // Empty or blank text is no error: the reading comes back without tokens and without a reason.
    if (at_ == text_.size()) return std::move(out_);
    std::size_t dot = kNoDot;
    for (;;) {
      // A part that was read ends at a dot or at the end of the text, so if the loop goes on, the
      // character at the reading place is a dot. A dot at the very end leads to one more ReadPart,
      // which reports that nothing follows it.
      if (!ReadPart(dot) || at_ == text_.size()) break;
      dot = at_;
      at_ += Peek().bytes;
      SkipBlanks();
    }
    return std::move(out_);
  }

 private:
  static constexpr std::size_t kNoDot = static_cast<std::size_t>(-1);

  // What the last thing read was, for what may follow it.
  enum class After {
    kStart,       // the beginning of a part
    kOpen,        // an opening bracket
    kItem,        // a symbol or a closing bracket, without digits behind
    kDigits,      // ... with ordinary digits behind
    kSubscripts,  // ... with subscript digits behind
    kCharge,
  };

  // A run of digits at the reading place: ordinary or subscript, not mixed.
  struct Digits {
    // Bytes and digits differ for subscripts: ₁₂ has 2 digits in 6 bytes. Limits are checked on
    // `count`, while token lengths are made from `bytes`.
    std::size_t bytes = 0;
    std::size_t count = 0;  // digits
    std::uint64_t value = 0;
    bool subscript = false;
  };

  Character Peek() const { return Decode(text_, at_); }
  Character PeekAt(std::size_t offset) const { return Decode(text_, offset); }

  // Nothing but the plain space counts as a blank; a tab or a no-break space ends up in ReadBody
  // as no part of a formula.
  void SkipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }

  std::string At(std::size_t offset) const {
    return " at character " + Decimal(CharacterPlace(text_, offset));
  }
  std::string Named(std::size_t offset) const { return Name(text_, offset) + At(offset); }

  // Returns false so that a reading function can fail and leave in one statement. The place is
  // stored in characters from 1, not as a byte offset.
  bool Fail(std::size_t offset, std::string reason) {
    out_.error = std::move(reason);
    out_.error_place = CharacterPlace(text_, offset);
    return false;
  }

  // Reads digits from the reading place on; false, having failed, when
  // ordinary and subscript digits mix.
  bool ReadDigits(Digits& digits) {
    digits = {};
    Character c = Peek();
    // The first digit decides the kind of the whole number. When there is no digit at all, the
    // result is true with a count of 0 and the reading place unmoved, which callers read as "no
    // number given".
    digits.subscript = IsSubscript(c.code);
    if (!digits.subscript && !IsDigit(c.code)) return true;
    const std::size_t start = at_;
    for (;;) {
      const bool subscript = IsSubscript(c.code);
      if (!subscript && !IsDigit(c.code)) break;
      // H2₂ fails here, at the ₂, rather than being read as 22 or as two numbers.
      if (subscript != digits.subscript)
        return Fail(at_, Named(at_) + " mixes ordinary and subscript digits in one number");
      const std::uint32_t digit = subscript ? c.code - 0x2080 : c.code - '0';
      // Held at UINT32_MAX in every round, the value times 10 plus a digit fits 64 bits however
      // long the run is. A held value is no longer the number typed, so callers judge the size by
      // the count of digits.
      digits.value = std::min<std::uint64_t>(digits.value * 10 + digit, UINT32_MAX);
      ++digits.count;
      at_ += c.bytes;
      c = Peek();
    }
    digits.bytes = at_ - start;
    return true;
  }

  std::string DigitsText(std::size_t offset, std::size_t bytes) const {
    std::string out;
    AppendDigits(out, text_.substr(offset, bytes));
    return out;
  }

  // `dot` is the offset of the dot before this part, or kNoDot for the first part. The place is
  // already past the blanks behind that dot.
  bool ReadPart(std::size_t dot) {
    const std::size_t start = at_;
    const Character c = Peek();
    // Run returns early on blank text, so the end can be met here only behind a dot, and `dot` is
    // a real offset.
    if (c.code == kEnd) return Fail(dot, Named(dot) + " has nothing after it");
    if (IsDot(c.code)) {
      if (dot == kNoDot) return Fail(at_, Named(at_) + " has nothing before it");
      // At() begins with " at"; cutting those three characters off the second place gives "between
      // the dots at character 3 and character 4".
      return Fail(at_, "Nothing stands between the dots" + At(dot) + " and" +
                           At(at_).substr(sizeof(" at") - 1));
    }
    // Ordinary digits alone make a coefficient. A subscript digit at the start of a part goes on
    // to ReadBody, which reports that it has nothing before it to count.
    if (IsDigit(c.code)) {
      Digits coefficient;
      if (!ReadDigits(coefficient)) return false;
      const std::size_t end = at_;
      const Character next = PeekAt(end);
      const Character after = PeekAt(end + next.bytes);
      const Fraction vulgar = VulgarFractionOf(next.code);
      // The digit behind the mark is what makes it a fraction: in CaSO4.2.5H2O the second dot
      // belongs to 2.5, whereas in "2.H2O" it is a separator, and the 2 is reported as counting
      // nothing.
      if ((next.code == '.' || next.code == ',' || next.code == '/') && IsDigit(after.code)) {
        at_ = end + next.bytes;
        Digits rest;
        if (!ReadDigits(rest)) return false;
        Fraction f;
        // 10^18 still fits 64 bits and 10^20 would not, so the scale stops growing at 18 places
        // even if more digits were typed.
        const std::size_t places = std::min<std::size_t>(rest.count, 18);
        std::uint64_t scale = 1;
        for (std::size_t i = 0; i < places; ++i) scale *= 10;
        if (next.code == '/') {
          f = {coefficient.value, rest.value};
        } else {
          // 2.5 becomes (2 * 10 + 5) / 10 = 25/10; WholeNumberForm reduces it later.
          f = {coefficient.value * scale + rest.value, scale};
        }
        // With up to six digits on either side the products above are exact. Longer numbers may
        // have been held at a limit or have wrapped, so their value is dropped and no formula is
        // built from it.
        if (rest.count > 6 || coefficient.count > 6) f = {};
        return FailFraction(dot, start, end, f);
      }
      if (vulgar.denominator != 0) {
        at_ = end + next.bytes;
        // 1½ becomes (1 * 2 + 1) / 2 = 3/2.
        const Fraction f = coefficient.count > 6
                               ? Fraction{}
                               : Fraction{coefficient.value * vulgar.denominator + vulgar.numerator,
                                          vulgar.denominator};
        return FailFraction(dot, start, end, f);
      }
      if (coefficient.count > 5)
        return Fail(start, "The coefficient " + DigitsText(start, coefficient.bytes) + At(start) +
                               " is too large: a coefficient is at most 99999");
      // Blanks may stand between a coefficient and its formula, as in "5 H2O", unlike those
      // between a symbol and its count.
      SkipBlanks();
      const Character body = Peek();
      if (body.code == kEnd || IsDot(body.code))
        return Fail(start, "The number " + DigitsText(start, coefficient.bytes) + At(start) +
                               " has nothing to count");
      // The token starts at the number and has a length of 0, all its bytes being digits; a dot
      // before it belongs to no token, and ReadCharacters recognises that dot by itself.
      Push(TokenKind::kPart, start, 0, coefficient.bytes,
           static_cast<std::uint32_t>(coefficient.value));
      return ReadBody();
    }
    const Fraction vulgar = VulgarFractionOf(c.code);
    if (vulgar.denominator != 0) {
      at_ += c.bytes;
      return FailFraction(dot, start, start, vulgar);
    }
    // Without a number the token covers the dot and counts 1. The first part gets no token at all
    // when it has no coefficient, which TokenList and TokenNumber rely on to leave it without
    // brackets.
    if (dot != kNoDot) Push(TokenKind::kPart, dot, PeekAt(dot).bytes, 0, 1);
    return ReadBody();
  }

  // The body of a part: symbols, groups and a charge, up to a dot or the
  // end of the text.
  bool ReadBody() {
    // `after` holds what was read last and `blank` whether blanks came since; together they decide
    // whether a digit or a sign may stand here. A blank leaves `after` as it is, so "( )" still
    // counts as an empty bracket.
    After after = After::kStart;
    bool blank = false;
    std::size_t charge = 0;  // where the charge read begins
    for (;;) {
      const Character c = Peek();
      if (c.code == kEnd || IsDot(c.code)) break;
      if (c.code == ' ') {
        SkipBlanks();
        blank = true;
        continue;
      }
      // Blanks, a dot or the end may follow a charge. For anything else the charge is reported,
      // not the character behind it, because the charge is what has to move.
      if (after == After::kCharge)
        return Fail(charge, Named(charge) +
                                " is not at the end: a charge stands last, behind the whole ion");
      const std::size_t start = at_;
      if (IsCapital(c.code) || IsSmall(c.code)) {
        if (!ReadSymbol(after)) return false;
      } else if (IsOpening(c.code) && !(c.code == '{' && IsBraceCharge())) {
        // The size before Push is the index the new token will get. The token starts with a
        // multiplier of 1, which ReadClosing replaces once the closing bracket has been read.
        open_.push_back(static_cast<std::uint32_t>(out_.tokens.size()));
        out_.depth = std::max(out_.depth, open_.size());
        Push(TokenKind::kOpen, at_, 1, 0, 1);
        ++at_;
        after = After::kOpen;
      } else if (IsClosing(c.code)) {
        if (!ReadClosing(after)) return false;
      } else if (IsDigit(c.code) || IsSubscript(c.code)) {
        // ReadSymbol and ReadClosing take the digits right behind them, so a number met here
        // belongs to nothing; the rest of the branch picks the reason that fits.
        Digits digits;
        if (!ReadDigits(digits)) return false;
        const std::string number = "The number " + DigitsText(start, digits.bytes) + At(start);
        // Blanks behind a coefficient were passed before the body began.
        if (blank || (start > 0 && text_[start - 1] == ' '))
          return Fail(start, number +
                                 " follows a blank, so it could count what stands before it or "
                                 "what follows: write it right behind what it counts");
        if (after == After::kOpen)
          return Fail(start, number +
                                 " has nothing before it to count (isotope labels such as [13C] "
                                 "are not read)");
        return Fail(start, number + " has nothing before it to count");
      } else if (SignOf(c.code) != 0 || c.code == '^' || c.code == '{' ||
                 SuperscriptSignOf(c.code) != 0 || SuperscriptDigitOf(c.code) >= 0) {
        if (blank)
          return Fail(start, Named(start) +
                                 " follows a blank: a charge stands right behind the symbol or "
                                 "bracket it belongs to");
        if (after == After::kStart || after == After::kOpen)
          return Fail(start, Named(start) + " has nothing before it to charge");
        if (!ReadCharge(after)) return false;
        charge = start;
        after = After::kCharge;
      } else if (VulgarFractionOf(c.code).denominator != 0) {
        return Fail(start, Named(start) + " is a fraction, but counts are whole numbers");
      } else {
        return Fail(start, Named(start) + " is no part of a formula");
      }
      blank = false;
    }
    // This runs at a dot as well as at the end, so a bracket can't reach across parts: in
    // [CuSO4.5H2O] the "[" is reported as not closed before the dot. The innermost open bracket is
    // the one named.
    if (!open_.empty()) {
      const std::size_t open = out_.tokens[open_.back()].offset();
      if (at_ == text_.size()) {
        // One past the last token gives the number the missing bracket would have: Ca(OH has the
        // tokens Ca, (, O and H, so the result is 5.
        out_.missing_token = TokenNumber(out_.tokens, out_.tokens.size());
        return Fail(open, Named(open) + " is never closed: add \"" +
                              static_cast<char>(ClosingOf(text_[open])) + "\"");
      }
      return Fail(open, Named(open) + " is not closed before " + Named(at_));
    }
    return true;
  }

  // A symbol at the reading place and the count behind it.
  bool ReadSymbol(After& after) {
    const std::size_t start = at_;
    std::size_t letters = 1;
    // The whole run of small letters is taken before it is judged, so the message can show the
    // word as typed, up to 12 letters. NaCl stops at the C and gives two symbols.
    while (start + letters < text_.size() &&
           IsSmall(static_cast<unsigned char>(text_[start + letters])))
      ++letters;
    if (letters > 2) {
      const std::size_t shown = std::min<std::size_t>(letters, 12);
      std::string reason(1, '"');
      reason.append(text_.substr(start, shown)).append(shown < letters ? "...\"" : "\"");
      return Fail(start, reason + At(start) +
                             " is no element symbol: a symbol is a capital letter, alone or "
                             "with one small letter");
    }
    at_ += letters;
    Digits count;
    if (!ReadDigits(count)) return false;
    // The limit is on digits typed, leading zeros included. It also keeps the value below 100, so
    // the cast below loses nothing.
    if (count.count > 2)
      return Fail(start + letters, "The count " + DigitsText(start + letters, count.bytes) +
                                       At(start + letters) +
                                       " is too large: a count is at most 99");
    Push(TokenKind::kSymbol, start, letters, count.bytes,
         count.count == 0 ? 1 : static_cast<std::uint32_t>(count.value));
    // The kind of digits is remembered for ReadCharge: a sign behind Fe3 is ambiguous, behind Fe₃
    // it is not, since a subscript can only be a count.
    after = count.count == 0 ? After::kItem : count.subscript ? After::kSubscripts : After::kDigits;
    return true;
  }

  bool ReadClosing(After& after) {
    const std::size_t start = at_;
    // With nothing read since the opening bracket, its token is the last one, so back() is that
    // bracket.
    if (after == After::kOpen) {
      const std::size_t open = out_.tokens.back().offset();
      return Fail(open, "The brackets \"" + std::string(1, text_[open]) + text_[start] + "\"" +
                            At(open) + " hold nothing");
    }
    if (open_.empty()) return Fail(start, Named(start) + " closes no bracket");
    // A reference into the token vector: it has to be done with before Push below adds an element.
    FormulaToken& open = out_.tokens[open_.back()];
    // The kinds of bracket must match in pairs, so (OH] fails here, and the message names the
    // bracket that is expected.
    const char32_t closing = ClosingOf(text_[open.offset()]);
    if (static_cast<unsigned char>(text_[start]) != closing)
      return Fail(start, Named(start) + " does not close the " + Named(open.offset()) +
                             ": write \"" + static_cast<char>(closing) + "\"");
    ++at_;
    Digits multiplier;
    if (!ReadDigits(multiplier)) return false;
    if (multiplier.count > 5)
      return Fail(start + 1, "The multiplier " + DigitsText(start + 1, multiplier.bytes) +
                                 At(start + 1) + " is too large: a multiplier is at most 99999");
    const auto value =
        multiplier.count == 0 ? std::uint32_t{1} : static_cast<std::uint32_t>(multiplier.value);
    // Both tokens of the pair carry the multiplier: in Ca(OH)2 the "(" gets 2 as well, so a walk
    // from left to right knows the factor on entering the group.
    open.set_value(value);
    open_.pop_back();
    Push(TokenKind::kClose, start, 1, multiplier.bytes, value);
    after = multiplier.count == 0  ? After::kItem
            : multiplier.subscript ? After::kSubscripts
                                   : After::kDigits;
    return true;
  }

  // "{2-}" or "{+}" at the reading place.
  bool IsBraceCharge() const {
    // Expects the reading place on "{". It looks past ordinary digits for a sign and does not ask
    // for the "}", so "{2-" counts as a charge and ReadCharge reports the brace that is lacking.
    std::size_t i = at_ + 1;
    while (i < text_.size() && IsDigit(static_cast<unsigned char>(text_[i]))) ++i;
    return SignOf(PeekAt(i).code) != 0;
  }

  // A charge at the reading place, behind a symbol or a closing bracket.
  bool ReadCharge(After after) {
    // There are three ways to write a charge: repeated signs (Fe+++), a number and sign behind ^
    // or in braces, and superscripts (²⁻). Each branch sets `size` and `sign` and leaves the
    // reading place right behind the charge, from which the token's length is taken.
    const std::size_t start = at_;
    const Character c = Peek();
    std::uint64_t size = 1;
    int sign = 0;
    if (SignOf(c.code) != 0) {
      if (after == After::kDigits) return FailAmbiguousSign();
      // Fe+++ is the old way of writing Fe^3+.
      sign = SignOf(c.code);
      size = 0;
      // The run goes on only while the same character repeats. In "+-" the charge is the "+", and
      // ReadBody then reports it as not standing at the end.
      while (Peek().code == c.code) {
        at_ += c.bytes;
        ++size;
      }
      if (size > 4)
        return Fail(start, Named(start) + " repeats the sign " + Decimal(size) + " times: write ^" +
                               Decimal(size) + (sign > 0 ? "+" : "-"));
    } else if (c.code == '^' || c.code == '{') {
      const bool brace = c.code == '{';
      const std::string example = brace ? ", such as {2-} or {+}" : ", such as ^2- or ^+";
      ++at_;
      Digits digits;
      if (!ReadDigits(digits)) return false;
      // The number comes before the sign. In ^-2 the charge ends at the "-" with size 1, and the 2
      // behind it makes ReadBody fail.
      sign = SignOf(Peek().code);
      if (sign == 0 || digits.subscript)
        return Fail(start, Named(start) + " needs a charge behind it" + example);
      // A number left out means 1, while a written 0 is refused; testing the count of digits tells
      // the two apart.
      if (digits.count > 2 || (digits.count > 0 && digits.value == 0))
        return Fail(start, "The charge" + At(start) + " is " +
                               (digits.value == 0 ? "0" : "too large") + ": a charge is 1 to 99");
      if (digits.count > 0) size = digits.value;
      at_ += Peek().bytes;
      if (brace) {
        if (Peek().code != '}')
          return Fail(start, Named(start) + " begins a charge that needs its \"}\"" + example);
        ++at_;
      }
    } else {
      std::uint64_t value = 0;
      std::size_t digits = 0;
      // Superscript digits are read here because ReadDigits knows ordinary and subscript ones
      // alone. `digits` counts them for the two-digit limit below, which also catches a value held
      // at the maximum.
      for (int d; (d = SuperscriptDigitOf(Peek().code)) >= 0; ++digits) {
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(d), UINT32_MAX);
        at_ += Peek().bytes;
      }
      sign = SuperscriptSignOf(Peek().code);
      if (sign == 0)
        return Fail(start, Named(start) +
                               " is a superscript number without a sign: write it with ⁻ or ⁺ "
                               "for a charge, or as an ordinary or subscript digit for a count");
      if (digits > 2 || (digits > 0 && value == 0))
        return Fail(start, "The charge" + At(start) + " is " + (value == 0 ? "0" : "too large") +
                               ": a charge is 1 to 99");
      if (digits > 0) size = value;
      at_ += Peek().bytes;
    }
    if (at_ - start > 15)
      return Fail(start, "The charge" + At(start) + " is written too long: write ^" +
                             Decimal(size) + (sign > 0 ? "+" : "-"));
    // The token keeps the amount of the charge as its value and the sign apart: SO4^2- is stored
    // as 2 and negative.
    Push(TokenKind::kCharge, start, at_ - start, 0, static_cast<std::uint32_t>(size), sign < 0);
    return true;
  }

  // A sign right behind ordinary digits: Fe3+ is a charge of 3+, or three
  // Fe of charge 1+.
  bool FailAmbiguousSign() {
    // `after` was kDigits, so the last token is the symbol or closing bracket whose digits end at
    // the sign.
    const FormulaToken& item = out_.tokens.back();
    const std::size_t digits = item.offset() + item.length();
    const std::size_t sign = at_;
    const std::size_t sign_end = at_ + Peek().bytes;
    const std::string number(text_.substr(digits, sign - digits));
    const std::string sign_text(text_.substr(sign, sign_end - sign));
    // The whole formula when it is short, else what the sign belongs to.
    const bool whole = text_.size() <= 40;
    const std::string before(whole ? text_.substr(0, digits)
                                   : text_.substr(item.offset(), digits - item.offset()));
    const std::string behind(whole ? text_.substr(sign_end) : std::string_view());
    // The first k digits stay as the count and the rest go behind ^ as the charge. For Fe3+,
    // split(0) gives Fe^3+ and split(1) gives Fe3^+.
    auto split = [&](std::size_t k) {
      return before + number.substr(0, k) + "^" + number.substr(k) + sign_text + behind;
    };
    std::string reason = Named(sign) + " follows the number " + number +
                         ", so it is unclear whether " + number + " is the charge or a count: ";
    if (number.size() == 1) {
      reason += "write " + split(0) + " for a charge of " + number + sign_text + ", or " +
                split(1) + " for a count of " + number + " and a charge of 1" + sign_text;
    } else {
      reason += "write ";
      // For Fe23+ this lists Fe2^3+ and Fe^23+, and the line below adds Fe23^+. The test k-- > 0
      // lets the unsigned k reach 0 and stop there without using a wrapped value.
      for (std::size_t k = number.size(); k-- > 0;) reason += split(k) + ", ";
      reason += "or " + split(number.size()) + " (the number behind ^ is the charge)";
    }
    return Fail(sign, reason);
  }

  // A fraction where a coefficient stands: CaSO4.0.5H2O. `f` is its value,
  // `digits` where its digits begin, `mark` the character that makes it one
  // (the "." of 0.5, the "/" of 1/2, or the "½" itself).
  bool FailFraction(std::size_t dot, std::size_t digits, std::size_t mark, Fraction f) {
    // The reading place has to be right behind the fraction, here for the typed text and in
    // WholeNumberForm for what follows it.
    const std::string typed(text_.substr(digits, at_ - digits));
    std::string reason = Named(mark);
    // A "." or "/" between digits is said to make "0.5" a fraction; a character such as ½ is
    // longer than one byte and is a fraction itself.
    reason += PeekAt(mark).bytes == 1 && mark != digits ? " makes " + typed + " a fraction"
                                                        : " is a fraction";
    reason += ", but counts are whole numbers";
    const std::string whole = WholeNumberForm(dot, f);
    if (!whole.empty()) {
      // A complete rewritten formula is offered when one can be built; otherwise general advice,
      // and that only if there are other parts to multiply.
      reason += ": write " + whole;
    } else if (dot != kNoDot || HasDot(text_.substr(at_))) {
      reason += ": multiply every part by the same number so that all counts are whole";
    }
    return Fail(mark, reason);
  }

  // The formula with every part's coefficient multiplied so that the
  // fraction in the part after `dot` becomes whole, or "" when that is not
  // simple to say. The reading place is right behind the fraction.
  std::string WholeNumberForm(std::size_t dot, Fraction f) const {
    // A formula of one part has no other part to multiply.
    if (f.denominator == 0 || f.numerator == 0 || text_.size() > 200) return {};
    if (dot == kNoDot && !HasDot(text_.substr(at_))) return {};
    // For CaSO4.0.5H2O the fraction is 5/10 and the common divisor 5, so the factor is 2 and the
    // part's own coefficient becomes 1: the result is 2CaSO4.H2O.
    const std::uint64_t common = std::gcd(f.numerator, f.denominator);
    const std::uint64_t factor = f.denominator / common;
    const std::uint64_t own = f.numerator / common;
    if (factor > 20) return {};
    std::string out;
    if (dot != kNoDot) {
      if (!MultiplyParts(text_.substr(0, dot), factor, 0, out)) return {};
      out += text_.substr(dot, PeekAt(dot).bytes);
    }
    // The text behind the fraction starts with its own part, now without a number, so `own`
    // replaces that part's coefficient while the later parts are multiplied.
    if (!MultiplyParts(text_.substr(at_), factor, own, out)) return {};
    return out;
  }

  static bool HasDot(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const Character c = Decode(text, i);
      if (IsDot(c.code)) return true;
      i += c.bytes;
    }
    return false;
  }

  // Appends `text`, parts joined by dots as typed, with every part's
  // coefficient times `factor`; the first part's is `first` instead when
  // that is not 0. False when a part is not simply a coefficient and a
  // formula.
  static bool MultiplyParts(std::string_view text, std::uint64_t factor, std::uint64_t first,
                            std::string& out) {
    std::size_t start = 0;
    bool is_first = true;
    for (std::size_t i = 0;;) {
      const Character c = Decode(text, i);
      // Parts are cut at dots and at the end; kEnd passes through the same code below, so the last
      // part needs no copy of it.
      if (c.code != kEnd && !IsDot(c.code)) {
        i += c.bytes;
        continue;
      }
      std::string_view part = text.substr(start, i - start);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
      std::uint64_t coefficient = 0;
      std::size_t n = 0;
      // Five digits are taken at most, as for a coefficient in ReadPart. A sixth is left at the
      // front of the body and makes the test below give up.
      while (n < part.size() && n < 5 && IsDigit(static_cast<unsigned char>(part[n])))
        coefficient = coefficient * 10 + static_cast<std::uint64_t>(part[n++] - '0');
      if (n == 0) coefficient = 1;
      std::string_view body = part.substr(n);
      while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
      // This also stops at another fraction: 2.5H2O is cut at its dot into "2" and "5H2O", and the
      // "2" has no body. `out` may hold earlier parts by then, so the caller must drop it on
      // false.
      if (body.empty() || IsDigit(static_cast<unsigned char>(body.front()))) return false;
      const std::uint64_t value = is_first && first != 0 ? first : coefficient * factor;
      if (value > FormulaToken::kMaxValue) return false;
      if (value != 1) out += Decimal(value);
      out += body;
      is_first = false;
      // This has to come before the step over the dot: kEnd has 0 bytes, so the loop would
      // otherwise stay at the end.
      if (c.code == kEnd) return true;
      out += text.substr(i, c.bytes);
      i += c.bytes;
      start = i;
    }
  }

  // `length` covers the token's own characters and `digits` the bytes of the number right behind
  // them; both are in bytes, not characters.
  void Push(TokenKind kind, std::size_t offset, std::size_t length, std::size_t digits,
            std::uint32_t value, bool negative = false) {
    out_.tokens.emplace_back(kind, offset, length, digits, value, negative);
  }

  // A view of the caller's text, which has to stay alive while the reader runs. The tokens keep
  // offsets into it, not copies.
  std::string_view text_;
  std::size_t at_ = 0;  // the byte being read
  FormulaReading out_;
  // Indices into out_.tokens, the innermost bracket last. It has to be empty again at the end of
  // each part.
  std::vector<std::uint32_t> open_;  // the tokens of the brackets not yet closed
};

}  // namespace

FormulaReading ReadFormula(std::string_view text) { return Reader(text).Run(); }

// Counts from 1, and a byte that is not valid UTF-8 counts as a character. In "H₂+" the "+" has
// the offset 4 and the place 3. An offset at or past the end gives one more than the number of
// characters.
std::size_t CharacterPlace(std::string_view text, std::size_t offset) {
  std::size_t place = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++place) {
    const auto c = static_cast<unsigned char>(text[i]);
    i += c < 0x80 ? 1 : Decode(text, i).bytes;
  }
  return place;
}

// Writes the tokens with blanks between them, counts before their symbols and multipliers behind
// their brackets, with a numbered part shown as a bracket too: CuSO4.5H2O becomes "Cu S 4O ( 2H O
// ) 5". `text` must be the text the tokens were read from. TokenNumber counts the same items, so
// the two have to change together.
std::string TokenList(std::string_view text, std::span<const FormulaToken> tokens) {
  std::string out;
  out.reserve(tokens.size() * 3);
  auto separate = [&] {
    if (!out.empty()) out += ' ';
  };
  auto multiplier = [&](const FormulaToken& token) {
    separate();
    if (token.digits() == 0) {
      out += '1';
    } else {
      AppendDigits(out, text.substr(token.offset() + token.length(), token.digits()));
    }
  };
  // A part has no closing token, so its token is kept until the next part or the end, where its
  // bracket is closed and its coefficient written.
  const FormulaToken* part = nullptr;  // the part open, if any
  for (const FormulaToken& token : tokens) {
    switch (token.kind()) {
      case TokenKind::kSymbol:
        separate();
        AppendDigits(out, text.substr(token.offset() + token.length(), token.digits()));
        out += text.substr(token.offset(), token.length());
        break;
      case TokenKind::kOpen:
        separate();
        out += text[token.offset()];
        break;
      case TokenKind::kClose:
        separate();
        out += text[token.offset()];
        multiplier(token);
        break;
      case TokenKind::kPart:
        if (part != nullptr) {
          out += " )";
          multiplier(*part);
        }
        separate();
        out += '(';
        part = &token;
        break;
      case TokenKind::kCharge:
        separate();
        out += '^';
        out += Decimal(token.value());
        out += token.negative() ? '-' : '+';
        break;
    }
  }
  if (part != nullptr) {
    out += " )";
    multiplier(*part);
  }
  return out;
}

// Gives the place, from 1, in TokenList's output of what comes after the first `index` tokens; an
// index equal to the size gives the place behind the last token.
std::int64_t TokenNumber(std::span<const FormulaToken> tokens, std::size_t index) {
  std::int64_t number = 1;
  bool part = false;
  for (std::size_t i = 0; i < index && i < tokens.size(); ++i) {
    switch (tokens[i].kind()) {
      case TokenKind::kClose:
        // A closing bracket fills two places, the bracket and its multiplier, which is written
        // even when it is 1.
        number += 2;
        break;
      case TokenKind::kPart:
        // The first part adds its "(", a later one the former part's ")" and multiplier as well.
        // In 2H2O.3O2, listed as "( 2H O ) 2 ( 2O ) 3", the last symbol is number 1 + 1 + 1 + 1 +
        // 3 = 7.
        number += part ? 3 : 1;
        part = true;
        break;
      default:
        ++number;
    }
  }
  return number;
}

// Gives one role per character, not per byte. A formula with an error still gets the roles of the
// tokens read before it, and what lies behind stays unread, apart from blanks and dots.
CharacterReading ReadCharacters(std::string_view text) {
  FormulaReading reading = ReadFormula(text);
  CharacterReading out;
  out.roles.reserve(text.size());
  // Tokens are in text order and don't overlap, so this index only moves forward and one pass over
  // the text is enough.
  std::size_t next = 0;  // the first token that may cover the character
  for (std::size_t i = 0; i < text.size();) {
    const Character c = Decode(text, i);
    while (next < reading.tokens.size() && reading.tokens[next].end() <= i) ++next;
    CharacterRole role = CharacterRole::kUnread;
    if (next < reading.tokens.size() && reading.tokens[next].offset() <= i) {
      const FormulaToken& token = reading.tokens[next];
      // Inside the token's length lie its own characters, behind them its digits. A part with a
      // coefficient has length 0, so all its characters take the coefficient's role.
      const bool own = i < token.offset() + token.length();
      const bool subscript = IsSubscript(c.code);
      switch (token.kind()) {
        case TokenKind::kSymbol:
          role = own         ? CharacterRole::kSymbol
                 : subscript ? CharacterRole::kSubscript
                             : CharacterRole::kCount;
          break;
        case TokenKind::kOpen:
          role = CharacterRole::kBracket;
          break;
        case TokenKind::kClose:
          role = own         ? CharacterRole::kBracket
                 : subscript ? CharacterRole::kSubscript
                             : CharacterRole::kCount;
          break;
        case TokenKind::kPart:
          role = own ? CharacterRole::kDot : CharacterRole::kCoefficient;
          break;
        case TokenKind::kCharge:
          role = CharacterRole::kCharge;
          break;
      }
    } else if (c.code == ' ') {
      role = CharacterRole::kBlank;
    } else if (IsDot(c.code)) {
      // A dot in front of a written coefficient is covered by no token, since that token starts at
      // the number.
      role = CharacterRole::kDot;
    }
    out.roles.push_back(role);
    i += c.bytes;
  }
  // A place of 0 means no error. Places are counted by the same decoding as the roles, so place -
  // 1 is the index of the character at fault, whose former role is replaced.
  if (reading.error_place != 0 && reading.error_place <= out.roles.size())
    out.roles[reading.error_place - 1] = CharacterRole::kError;
  out.error = std::move(reading.error);
  out.error_place = reading.error_place;
  return out;
}

}  // namespace pondera
