// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/jsonrecord.h"

#include "core/formula/formulatext.h"
#include "core/numbers/decimaldigits.h"
#include "core/numbers/fixedwriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pondera {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD

// How each ASCII byte is written inside a JSON string: 0 as itself, 'u' as
// \u00XX, any other as a backslash and that letter.
constexpr std::array<char, 128> kEscapes = [] {
  std::array<char, 128> escapes{};
  for (std::size_t c = 0; c < 0x20; ++c) escapes[c] = 'u';
  escapes['\b'] = 'b';
  escapes['\t'] = 't';
  escapes['\n'] = 'n';
  escapes['\f'] = 'f';
  escapes['\r'] = 'r';
  escapes['"'] = '"';
  escapes['\\'] = '\\';
  return escapes;
}();

// The writers below write at `at` and return the end; the room for each
// part is asked for from the bound of what it can take.

// The bytes of text from `from` up to `to` or a little past it, as the inside
// of a JSON string; `*next` is where the next part starts. Each byte that
// does not belong to well-formed UTF-8 (a stray continuation byte, a lead
// byte without its followers) becomes one U+FFFD; the byte that cut a
// sequence short is then read again on its own. A sequence begun before
// `to` is taken whole, so a part takes at most 6 bytes for each of its
// bytes (a control character's \u00XX) and 3 more.
// Whether any of the eight bytes of `word` is written otherwise than as
// itself: a control byte, '"', '\\' or a byte of a multibyte sequence.
// Each test is exact for the word as a whole.
bool NeedsCare(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  auto has_zero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  const std::uint64_t below_space = (word - 0x20 * kOnes) & ~word & kHigh;
  return ((word & kHigh) | below_space | has_zero(word ^ ('"' * kOnes)) |
          has_zero(word ^ ('\\' * kOnes))) != 0;
}

char* PutStringPart(std::string_view text, std::size_t from, std::size_t to, std::size_t* next,
                    char* at) {
  std::size_t plain = from;  // start of the bytes not yet copied
  std::size_t i = from;
  while (i < to) {
    // Plain text, most of what is written, is passed over a word at a time.
    if (to - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (!NeedsCare(word)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const char escape = kEscapes[c];
      if (escape == 0) {
        ++i;
        continue;
      }
      at = PutText(text.substr(plain, i - plain), at);
      *at++ = '\\';
      *at++ = escape;
      if (escape == 'u') {
        constexpr std::string_view kHex = "0123456789abcdef";
        at = PutText("00", at);
        *at++ = kHex[c >> 4];
        *at++ = kHex[c & 15];
      }
      plain = ++i;
      continue;
    }
    const formula_text::Character character = formula_text::DecodeWide(text, i);
    if (character.code != formula_text::kInvalid) {
      i += character.bytes;
      continue;
    }
    at = PutText(text.substr(plain, i - plain), at);
    at = PutText(kReplacement, at);
    plain = i += character.bytes;
  }
  *next = i;
  return PutText(text.substr(plain, i - plain), at);
}

constexpr std::size_t kIntegerBound = 21;  // "-" and 20 digits

using numbers_internal::PutDecimal;

// A FormatFixed text ("-12.50", "0.00") written as JSON numbers have always
// been written here, as the nearest double prints: no trailing zeros, at
// least one digit behind the point, the exponent form from 10^15 up and
// below 10^-4. Scripts that compare the lines as text depend on that form;
// for texts of more than 15 significant digits the digits are now the
// text's own.
constexpr int kMostFixedDigits = 48;  // a stored value's text has at most 42
constexpr std::size_t kFixedNumberBound = kMostFixedDigits + 24;

// The significant digits of an unsigned FormatFixed text, without trailing
// zeros, and where the point stands among them counted from the first (-2:
// two zeros stand between the point and them). Returns how many.
int SignificantDigits(std::string_view text, char* digits, int& point_at) {
  int count = 0;
  bool fraction = false;
  for (const char c : text) {
    if (c == '.') {
      fraction = true;
    } else if (count == 0 && c == '0') {
      point_at -= fraction ? 1 : 0;
    } else if (count < kMostFixedDigits) {
      digits[count++] = c;
      point_at += fraction ? 0 : 1;
    }
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
}

// The digits laid out as a double prints in JSON.
char* PutDigitsAsDouble(const char* digits, int count, int point_at, char* at) {
  constexpr int kLargestPlain = 15;
  constexpr int kSmallestPlain = -4;
  if (count == 0) return PutText("0.0", at);
  if (count <= point_at && point_at <= kLargestPlain) {
    at = std::copy_n(digits, count, at);
    at = std::fill_n(at, point_at - count, '0');
    return PutText(".0", at);
  }
  if (0 < point_at && point_at <= kLargestPlain) {
    at = std::copy_n(digits, point_at, at);
    *at++ = '.';
    return std::copy_n(digits + point_at, count - point_at, at);
  }
  if (kSmallestPlain < point_at && point_at <= 0) {
    at = PutText("0.", at);
    at = std::fill_n(at, -point_at, '0');
    return std::copy_n(digits, count, at);
  }
  *at++ = digits[0];
  if (count > 1) {
    *at++ = '.';
    at = std::copy_n(digits + 1, count - 1, at);
  }
  const int exponent = point_at - 1;
  *at++ = 'e';
  *at++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) *at++ = '0';
  return PutDecimal(static_cast<std::uint64_t>(magnitude), at);
}

char* PutFixedText(std::string_view text, char* at) {
  // Most texts are their own JSON form, or that less a trailing zero:
  // those with at most 15 digits before the point.
  constexpr std::size_t kLargestPlainText = 18;  // 15 digits "." 2 digits
  const std::size_t size = text.size();
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (size >= sign + 4 && size - sign <= kLargestPlainText && text[size - 3] == '.') {
    // "12.3" from "12.30", "100.0" from "100.00"
    return PutText(text.substr(0, text[size - 1] == '0' ? size - 1 : size), at);
  }
  // The significant digits, and where the point stands among them.
  char digits[kMostFixedDigits];
  int point_at = 0;
  const int count = SignificantDigits(text.substr(sign), digits, point_at);
  if (sign != 0) *at++ = '-';
  return PutDigitsAsDouble(digits, count, point_at, at);
}

// A shown mass as a JSON number, "16.0" for 16.00 and "12.3" for 12.30, at
// `at` (kFixedNumberBound bytes); `scratch` holds the text of the rare mass
// that PutTwoDecimals leaves.
char* PutMassNumber(StoredReal value, char* at, std::string& scratch) {
  constexpr std::ptrdiff_t kLargestPlainText = 18;  // 15 digits "." 2 digits
  char* end = PutTwoDecimals(value, at);
  if (end != nullptr && end - at - (value.Value().IsNegative() ? 1 : 0) <= kLargestPlainText) {
    return end[-1] == '0' ? end - 1 : end;
  }
  FormatFixedInto(value, 2, scratch);
  return PutFixedText(scratch, at);
}

// Writes one line through the output, a part at a time.
class LineWriter {
 public:
  explicit LineWriter(Output& out) : out_(out), at_(out.Room(kSmallPart)), end_(out.RoomEnd()) {}

  // Room for `size` more bytes at the place written next. The output's
  // buffer holds many lines; only when it is full is it written out.
  // The test is made for every part of every line, the output's work
  // only once in many lines, so only the test is inline.
  void Make(std::size_t size) {
    if (static_cast<std::size_t>(end_ - at_) < size) Grow(size);
  }
  void Finish() { out_.Added(at_); }

  // Literal text of the line's own: the names, brackets and nulls.
  template <std::size_t kSize>
  void Text(const char (&text)[kSize]) {
    Make(kSize - 1);
    Put(text);
  }
  void Text(std::string_view text) {
    Make(text.size());
    Put(text);
  }

  // The parts below take no room of their own: a run of them is written in
  // the room one Make made for all of it, each part's bound added up.
  template <std::size_t kSize>
  void Put(const char (&text)[kSize]) {
    at_ = PutText(std::string_view(text, kSize - 1), at_);
  }
  void Put(std::string_view text) { at_ = PutText(text, at_); }
  void PutNumber(std::uint64_t value) { at_ = PutDecimal(value, at_); }
  // A shown mass as a JSON number, in kFixedNumberBound bytes.
  void PutFixedNumber(StoredReal value) { at_ = PutMassNumber(value, at_, scratch_); }
  void String(std::string_view text) {
    if (text.size() <= kStringPart) {
      // One part, and its quotes.
      Make(6 * text.size() + 2 * kSmallPart);
      *at_++ = '"';
      std::size_t next = 0;
      at_ = PutStringPart(text, 0, text.size(), &next, at_);
      *at_++ = '"';
      return;
    }
    Make(kSmallPart);
    *at_++ = '"';
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t to = std::min(text.size(), from + kStringPart);
      Make(6 * (to - from) + kSmallPart);
      at_ = PutStringPart(text, from, to, &from, at_);
    }
    Make(kSmallPart);
    *at_++ = '"';
  }
  void StringOrNull(const std::optional<std::string_view>& text) {
    if (!text || text->empty()) {
      Text("null");
    } else {
      String(*text);
    }
  }
  void Integer(std::uint64_t value) {
    Make(kIntegerBound);
    PutNumber(value);
  }
  // A token list of at most kPlainTokenListBound bytes as JSON strings, each
  // blank ending one and starting the next, when no byte of it needs an
  // escape: tokens are symbols, digits, brackets and charges. False, with
  // nothing written, for any other list.
  bool PlainTokenStrings(std::string_view tokens) {
    Make(3 * tokens.size() + 2);
    char* at = at_;
    *at++ = '"';
    // Without a branch on each byte, which would be a blank or not as
    // often as tokens are short: three bytes are written for every byte,
    // and the place moves on by those that count.
    bool escaped = false;
    for (const char c : tokens) {
      const bool blank = c == ' ';
      escaped |= (c < ' ') | (c == 0x7f) | (c == '"') | (c == '\\') | ((c & 0x80) != 0);
      at[0] = blank ? '"' : c;
      at[1] = ',';
      at[2] = '"';
      at += blank ? 3 : 1;
    }
    if (escaped) return false;
    *at++ = '"';
    at_ = at;
    return true;
  }
  // A number's text written as it is.
  void Number(std::string_view text) { Text(text); }

 private:
  void Grow(std::size_t size) {
    out_.Added(at_);
    at_ = out_.Room(size);
    end_ = out_.RoomEnd();
  }

  // Room enough for a name, a bracket or a null.
  static constexpr std::size_t kSmallPart = 32;
  // The bytes of a string read for one part of the line.
  static constexpr std::size_t kStringPart = (Output::kMaxRoom - kSmallPart) / 6;

  Output& out_;
  std::string scratch_;  // the text of a mass PutTwoDecimals leaves
  char* at_;
  char* end_;  // the end of the room in the output's buffer
};

// The longest token list written in one piece.
constexpr std::size_t kPlainTokenListBound = (Output::kMaxRoom - 2) / 3;

void WriteTokens(std::string_view tokens, LineWriter& line) {
  line.Text(",\"tokens\":[");
  const bool plain = tokens.empty() || (tokens.size() <= kPlainTokenListBound &&
                                        tokens.back() != ' ' && line.PlainTokenStrings(tokens));
  for (std::size_t start = 0; !plain && start < tokens.size();) {
    std::size_t end = tokens.find(' ', start);
    if (end == std::string_view::npos) end = tokens.size();
    if (start != 0) line.Text(",");
    line.String(tokens.substr(start, end - start));
    start = end + 1;
  }
  line.Text("]");
}

// A composition object up to its share, all that its table row and count
// decide: `{"symbol":"H","name":"Hydrogen","count":2,"grams_per_mole":2.02,
// "percent":`.
void WriteRowPrefix(const CompositionRow& row, std::string& prefix) {
  std::string scratch;
  prefix.resize(6 * (row.symbol.size() + row.name.size()) + 128 + kIntegerBound +
                kFixedNumberBound);
  char* at = prefix.data();
  std::size_t next = 0;
  at = PutText("{\"symbol\":\"", at);
  at = PutStringPart(row.symbol, 0, row.symbol.size(), &next, at);
  at = PutText("\",\"name\":\"", at);
  at = PutStringPart(row.name, 0, row.name.size(), &next, at);
  at = PutText("\",\"count\":", at);
  at = PutDecimal(row.count, at);
  at = PutText(",\"grams_per_mole\":", at);
  at = PutMassNumber(row.grams_per_mole, at, scratch);
  at = PutText(",\"percent\":", at);
  prefix.resize(static_cast<std::size_t>(at - prefix.data()));
}

}  // namespace

// A table's symbols and names, and the masses of the counts met, are written
// once for each row and count, not for each formula: they are most of a
// line. The mass kept beside each text makes sure it is the row's.
std::string_view JsonWriter::RowPrefixOf(const CompositionRow& row) {
  if (row.row <= 0 || row.count >= kCachedCounts ||
      row.symbol.size() + row.name.size() > kLongestCachedRow) {
    WriteRowPrefix(row, scratch_);
    return scratch_;
  }
  const std::size_t index = static_cast<std::size_t>(row.row) * kCachedCounts + row.count;
  if (index >= prefixes_.size()) prefixes_.resize(index + kCachedCounts);
  CachedPrefix& cached = prefixes_[index];
  const Extended mass = row.grams_per_mole.Value();
  // A writer may be used over more than one table: the text is the row's
  // only while the symbol and the name are too.
  if (cached.text.empty() || !(cached.mass == mass) ||
      cached.mass.IsNegative() != mass.IsNegative() || cached.symbol != row.symbol ||
      cached.name != row.name) {
    WriteRowPrefix(row, cached.text);
    cached.mass = mass;
    cached.symbol = row.symbol;
    cached.name = row.name;
  }
  return cached.text;
}

namespace {

void WriteComposition(std::span<const CompositionRow> composition, JsonWriter& writer,
                      LineWriter& line) {
  line.Text(",\"composition\":[");
  for (std::size_t k = 0; k < composition.size(); ++k) {
    const CompositionRow& row = composition[k];
    const std::string_view prefix = writer.RowPrefixOf(row);
    line.Make(prefix.size() + kFixedNumberBound + 8);
    if (k != 0) line.Put(",");
    line.Put(prefix);
    line.PutFixedNumber(row.percent);
    line.Put("}");
  }
  line.Text("]");
}

}  // namespace

void JsonWriter::Write(const FormulaRecord& record, Output& out) {
  LineWriter line(out);
  line.Text("{\"formula\":");
  line.String(record.formula);
  line.Text(",\"shown\":");
  line.String(record.shown);
  // The --value text itself: a JSON number that reads back to the same
  // digits in a reader that keeps decimals.
  line.Text(",\"value\":");
  line.Number(record.value ? *record.value : std::string_view("null"));
  line.Text(",\"failed_token\":");
  if (record.failed_token) {
    const std::int64_t token = *record.failed_token;
    if (token < 0) line.Text("-");
    line.Integer(token < 0 ? 0 - static_cast<std::uint64_t>(token)
                           : static_cast<std::uint64_t>(token));
  } else {
    line.Text("null");
  }
  line.Text(",\"reason\":");
  if (record.reason) {
    line.String(*record.reason);
  } else {
    line.Text("null");
  }
  WriteTokens(record.tokens, line);
  line.Text(",\"total\":");
  if (record.value) {
    line.Integer(record.total);
  } else {
    line.Text("null");
  }
  WriteComposition(record.composition, *this, line);
  if (record.moles_for_grams) {
    line.Text(",\"moles_for_grams\":");
    line.StringOrNull(record.moles_for_grams);
  }
  if (record.grams_for_moles) {
    line.Text(",\"grams_for_moles\":");
    line.StringOrNull(record.grams_for_moles);
  }
  line.Text(record.bench_members);
  line.Text(record.mass_members);
  line.Text("}\n");
  line.Finish();
}

void AppendJsonString(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + 6 * text.size() + 2);  // an escape takes 6 bytes at most
  char* at = out.data() + start;
  *at++ = '"';
  std::size_t next = 0;
  at = PutStringPart(text, 0, text.size(), &next, at);
  *at++ = '"';
  out.resize(static_cast<std::size_t>(at - out.data()));
}

std::string JsonLine(const FormulaRecord& record) {
  std::string line;
  Output out(line);
  JsonWriter writer;
  writer.Write(record, out);
  out.Finish();
  return line;
}

}  // namespace pondera
