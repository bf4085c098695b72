// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/core/x87_reference.h"

#ifdef PONDERA_HAVE_X87

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "tests/core/number_vectors.h"

namespace pondera::vectors {

namespace {

// Computes reference results with the processor's 80-bit long double and the C library, and gives
// them as text lines: an operation, its operands and the expected result. MakeX87Vectors drives
// the work: a Generator draws operands and decimal texts, and a Writer works out each result and
// appends its line. All draws come from one seeded engine, so adding, removing or moving a draw
// changes what is drawn after it. StoreX87, FixedX87 and ShortestX87 do the stored rounding and
// the number writing in plain, slow steps. The 128-bit integer holds half-way points that need
// more than 64 bits.
__extension__ typedef unsigned __int128 Uint128;

// An x87 value is 8 bytes of significand followed by 2 bytes of sign and exponent. The padding a
// long double has after them is left out, since its content means nothing.
X87Bits BitsOf(long double value) {
  X87Bits bits;
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

long double FromBits(X87Bits bits) {
  long double value = 0;
  std::memcpy(&value, &bits.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.sign_exponent, 2);
  return value;
}

// The loop body runs before the test, so 0 gives "0" and not an empty text.
std::string DecimalOf(Uint128 value) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::string Hex(long double value) { return HexOf(BitsOf(value)); }

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits() { return random_(); }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Coin() { return (Bits() & 1) != 0; }

  // The exponent is the power of two of the leading bit, without bias. Bit 63 is always set
  // because this format stores its leading 1, and a normal number without it would be invalid. So
  // a significand of 0 gives exactly 2^exponent, and Value(3, 1 << 62, false) gives 1.5 x 8 = 12.
  long double Value(int exponent, std::uint64_t significand, bool negative) {
    return FromBits({static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + kX87Bias)),
                     significand | (std::uint64_t{1} << 63)});
  }
  long double Random(int low, int high) { return Value(Uniform(low, high), Bits(), Coin()); }
  // Clearing the low 24 bits leaves the 40 significant bits that a stored value keeps. About one
  // value in four is negative.
  long double StoredLike(int low, int high) {
    return Value(Uniform(low, high), Bits() & ~((std::uint64_t{1} << 24) - 1), Coin() && Coin());
  }

  std::string Digits(int count) {
    std::string digits;
    for (int k = 0; k < count; ++k) digits += static_cast<char>('0' + Uniform(0, 9));
    return digits;
  }

  // A decimal text: the digits with a point somewhere (or none) and maybe an
  // exponent, in one of the spellings the reader accepts.
  std::string Text(const std::string& digits, int exponent, bool force_exponent) {
    std::string text;
    const int style = Uniform(0, 9);
    if (style == 0) text += '+';
    if (style == 1) text += '-';
    if (style == 2) text += "000";
    // The draw is shifted down by one so that -1 can mean no point. For "123" it runs from -1 to
    // 3: 0 gives ".123" and 3 gives "123.".
    const int point = Uniform(0, static_cast<int>(digits.size()) + 1) - 1;
    if (point < 0) {
      text += digits;
    } else {
      text += digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    }
    if (force_exponent || style >= 6) {
      text += Coin() ? 'e' : 'E';
      if (exponent < 0) {
        text += '-';
      } else if (Coin()) {
        text += '+';
      }
      if (style == 7) text += "00";
      text += std::to_string(std::abs(exponent));
    }
    return text;
  }

 private:
  std::mt19937_64 random_;
};

class Writer {
 public:
  explicit Writer(std::vector<std::string>& lines) : lines_(lines) {}

  void Arithmetic(const char* op, long double a, long double b) {
    const std::string name = op;
    const long double r = name == "mul"   ? a * b
                          : name == "div" ? a / b
                          : name == "add" ? a + b
                                          : a - b;
    if (IsDenormal(r)) return;  // below the range both sides hold in full
    lines_.push_back(name + " " + Hex(a) + " " + Hex(b) + " " + Hex(r));
  }
  void AllFour(long double a, long double b) {
    for (const char* op : {"mul", "div", "add", "sub"}) Arithmetic(op, a, b);
  }
  void Compare(long double a, long double b) {
    // A NaN fails all three comparisons and ends as "u", for unordered; 0 and -0 compare as "=".
    const char* order = a < b ? "<" : a > b ? ">" : a == b ? "=" : "u";
    lines_.push_back("cmp " + Hex(a) + " " + Hex(b) + " " + order);
  }
  void Integer(std::int64_t value) {
    lines_.push_back("int " + std::to_string(value) + " " + Hex(static_cast<long double>(value)));
  }
  void Store(long double value) {
    long double stored = 0;
    lines_.push_back("store " + Hex(value) + " " +
                     (StoreX87(value, stored) ? Hex(stored) : "overflow"));
  }
  void Parse(const std::string& text) {
    const long double value = std::strtold(text.c_str(), nullptr);
    if (IsDenormal(value)) return;
    lines_.push_back("parse " + text + " " + Hex(value));
  }
  void Fixed(long double value, int decimals) {
    lines_.push_back("fixed " + Hex(value) + " " + std::to_string(decimals) + " " +
                     FixedX87(value, decimals));
  }
  void Shortest(long double value) {
    long double stored = 0;
    // The value is first rounded to a stored one, as ShortestX87 needs; a value too large to store
    // gives no line.
    if (!StoreX87(value, stored)) return;
    lines_.push_back("shortest " + Hex(stored) + " " + ShortestX87(stored));
  }

 private:
  std::vector<std::string>& lines_;
};

}  // namespace

Extended FromLongDouble(long double value) { return FromX87Bits(BitsOf(value)); }

long double ToLongDouble(Extended value) { return FromBits(ToX87Bits(value)); }

bool IsDenormal(long double value) {
  const X87Bits bits = BitsOf(value);
  return (bits.sign_exponent & 0x7fff) == 0 && bits.significand != 0;
}

// Rounds to 40 significant bits, with ties away from zero, and returns false when the result would
// reach 2^127 or the value is infinite or NaN. On false, `stored` is left as it was. Results below
// 2^-128 become a zero without sign.
bool StoreX87(long double value, long double& stored) {
  const X87Bits bits = BitsOf(value);
  const std::uint16_t sign = bits.sign_exponent & 0x8000;
  int exponent = bits.sign_exponent & 0x7fff;
  if (exponent == 0x7fff) return false;
  if (exponent == 0) {
    stored = 0;
    return true;
  }
  // Adding half of the last kept place and then cutting the low 24 bits rounds half up: low bits
  // of 0x800000 carry into bit 24, 0x7fffff do not.
  std::uint64_t significand = bits.significand + (std::uint64_t{1} << 23);
  // A sum smaller than its operand has wrapped past 64 bits: the kept bits were all ones, so the
  // result is the next power of two.
  if (significand < bits.significand) {
    significand = std::uint64_t{1} << 63;
    ++exponent;
  }
  significand &= ~((std::uint64_t{1} << 24) - 1);
  // The range is tested after rounding, because rounding can cross either edge. Just below 2^127 a
  // value may round up and overflow; just below 2^-128 it may round up and be kept.
  const int power = exponent - kX87Bias;
  if (power >= 127) return false;
  stored = power < -128 ? 0 : FromBits({static_cast<std::uint16_t>(sign | exponent), significand});
  return true;
}

std::string FixedX87(long double value, int decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // The sign is taken from the sign bit, so -0 and negative values that round to zero keep their
  // minus.
  const bool negative = std::signbit(value);
  const long double magnitude = std::fabs(value);
  const int exponent = (BitsOf(magnitude).sign_exponent & 0x7fff) - kX87Bias;
  // A binary fraction of k bits has at most k decimal places, so this precision prints the value
  // exactly and leaves snprintf nothing to round. Zero is set apart because its exponent field
  // would ask for thousands of places. The precision also covers one digit past the wanted ones,
  // which decides the rounding.
  const int fraction_bits = magnitude == 0 ? 0 : std::max(0, 63 - exponent);
  const int precision = std::max(fraction_bits, decimals + 1);
  std::string buffer(static_cast<std::size_t>(precision) + 5000, '\0');
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", precision, magnitude);
  buffer.resize(static_cast<std::size_t>(length));
  const std::size_t point = buffer.find('.');
  std::string integer = buffer.substr(0, point);
  std::string fraction = buffer.substr(point + 1, static_cast<std::size_t>(decimals) + 1);
  // With the digits exact, the first dropped digit alone decides, and a tie goes away from zero.
  // For 9.96875 to one decimal the fraction is "96": the 6 rounds up, the 9 turns to 0 and
  // carries, the integer 9 does the same, and a new 1 in front gives "10.0".
  const bool up = fraction.back() >= '5';
  fraction.pop_back();
  if (up) {
    std::size_t k = fraction.size();
    for (; k > 0 && fraction[k - 1] == '9'; --k) fraction[k - 1] = '0';
    if (k > 0) {
      ++fraction[k - 1];
    } else {
      std::size_t j = integer.size();
      for (; j > 0 && integer[j - 1] == '9'; --j) integer[j - 1] = '0';
      if (j > 0) {
        ++integer[j - 1];
      } else {
        integer.insert(integer.begin(), '1');
      }
    }
  }
  std::string text = negative ? "-" : "";
  text += integer;
  if (decimals > 0) text += "." + fraction;
  return text;
}

std::string ShortestX87(long double stored) {
  if (stored == 0) return "0";
  char buffer[64];
  // Takes the fewest digits that read back to the same stored value. For 63.5, one digit gives
  // 6e+01 and two give 64, which both read back as something else; three give 63.5. The argument
  // must already be a stored value, or no text would ever match it.
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*Lg", digits, stored);
    long double back_stored = 0;
    // Near the top of the range a short text can round up past what can be stored; StoreX87 then
    // refuses it and the search goes on with more digits.
    if (StoreX87(std::strtold(buffer, nullptr), back_stored) && back_stored == stored) break;
  }
  return buffer;
}

std::vector<std::string> MakeX87Vectors(std::uint64_t seed, const VectorCounts& counts) {
  std::vector<std::string> lines;
  Generator g(seed);
  Writer w(lines);
  const long double inf = HUGE_VALL;
  const long double nan = std::nanl("");
  const long double specials[] = {0.0L, -0.0L, 1.0L,        -1.0L,     inf,
                                  -inf, nan,   0x1p-16382L, 0x1p16383L};
  for (long double a : specials) {
    for (long double b : specials) {
      w.AllFour(a, b);
      w.Compare(a, b);
    }
  }

  for (int n = 0; n < counts.arithmetic; ++n) {
    // Operands as the program meets them: weights times counts plus sums.
    const long double weight = g.StoredLike(-10, 20);
    const long double count = g.Uniform(0, 99999);
    const long double sum = g.StoredLike(-10, 30);
    w.Arithmetic("mul", weight, count);
    w.Arithmetic("add", weight * count, sum);
    w.Arithmetic("div", g.StoredLike(-40, 40), g.StoredLike(-40, 40));
    w.Arithmetic("mul", g.StoredLike(-130, 127), g.StoredLike(-40, 40));
    // Random operands, in the engine's range and across the whole range.
    w.AllFour(g.Random(-200, 200), g.Random(-200, 200));
    w.AllFour(g.Random(-8000, 8000), g.Random(-8000, 8000));
    // The exponents of a pair add up to between 16000 and 16600, so products fall on both sides of
    // the limit near 2^16384.
    w.AllFour(g.Random(8000, 8300), g.Random(8000, 8300));  // products overflow
    // Sums whose operands lie a chosen distance apart, sticky bits included.
    const int exponent = g.Uniform(-100, 100);
    const int distance =
        std::vector<int>{0, 1, 2, 3, 31, 32, 62, 63, 64, 65, 66, 100, 127, 128, 129, 200}
            [static_cast<std::size_t>(g.Uniform(0, 15))];
    const long double a = g.Value(exponent, g.Bits(), g.Coin());
    const long double b = g.Value(exponent - distance, g.Bits(), g.Coin());
    w.Arithmetic("add", a, b);
    w.Arithmetic("sub", a, b);
    // Ties: a product of 65 significant bits ending in 1, a sum with half a
    // unit, a sum of neighbours one place apart.
    const std::uint64_t thirty_two = (g.Bits() | (std::uint64_t{1} << 31) | 1) & 0xffffffffu;
    const std::uint64_t thirty_three = (g.Bits() | (std::uint64_t{1} << 32) | 1) & 0x1ffffffffu;
    w.Arithmetic("mul", g.Value(g.Uniform(-20, 20), thirty_two << 32, g.Coin()),
                 g.Value(g.Uniform(-20, 20), thirty_three << 31, g.Coin()));
    const long double base = g.Value(exponent, g.Bits(), false);
    // The last bit of base is worth 2^(exponent - 63), so 2^(exponent - 64) is half of it.
    const long double half_unit = g.Value(exponent - 64, 0, false);
    w.Arithmetic("add", base, half_unit);
    w.Arithmetic("sub", base, half_unit);
    w.Arithmetic("add", base, g.Value(exponent - 1, g.Bits() | 1, false));
    // Sums that cancel: neighbours of opposite sign.
    const X87Bits bits = BitsOf(base);
    // Shifting by at least one keeps the flipped bits clear of bit 63, so the number stays valid.
    // A larger shift leaves fewer differing bits and a deeper cancellation, down to two equal
    // values.
    const long double near =
        FromBits({bits.sign_exponent, bits.significand ^ (g.Bits() >> g.Uniform(1, 63))});
    w.Arithmetic("sub", base, near);
    w.Arithmetic("add", base, -near);
    w.Arithmetic("sub", base, g.Value(exponent - 1, bits.significand << 1, false));
    w.Compare(base, near);
    w.Compare(g.Random(-5, 5), g.Random(-5, 5));
    w.Integer(static_cast<std::int64_t>(g.Bits() >> g.Uniform(0, 63)) * (g.Coin() ? 1 : -1));
  }
  w.Integer(INT64_MIN);
  w.Integer(INT64_MAX);
  w.Integer(0);

  for (int n = 0; n < counts.conversions; ++n) {
    // The stored rounding: ties at the 40th bit, neighbours, and the edges
    // near 2^127 and 2^-128.
    const std::uint64_t upper = g.Bits() & ~((std::uint64_t{1} << 24) - 1);
    const std::uint64_t lows[] = {0x800000, 0x7fffff, 0x800001, g.Bits() & 0xffffff, 0xffffff};
    const int edge = std::vector<int>{
        -130, -129, -128, -127, 0, 125, 126, 127}[static_cast<std::size_t>(g.Uniform(0, 7))];
    // Forty ones above low bits of 0x800000 or more make the rounding carry into the exponent. At
    // edge 126 that overflows, and at -129 it lifts the value to 2^-128, which can be stored.
    const bool all_ones = g.Uniform(0, 3) == 0;
    w.Store(g.Value(edge, (all_ones ? ~std::uint64_t{0} << 24 : upper) | lows[g.Uniform(0, 4)],
                    g.Coin()));
    w.Store(g.Random(-200, 200));

    // Decimal texts: short ones, long ones, far exponents, and the exact
    // half-way points between neighbours with their own neighbours.
    w.Parse(g.Text(g.Digits(g.Uniform(1, 19)), g.Uniform(-30, 30), false));
    w.Parse(g.Text(g.Digits(g.Uniform(20, 40)), g.Uniform(-60, 60), false));
    w.Parse(g.Text(g.Digits(g.Uniform(1, 25)), g.Uniform(-4950, 4950), true));
    const std::uint64_t m = g.Bits() | (std::uint64_t{1} << 63);
    // 2m + 1 has 65 bits and lies exactly half-way between the neighbours m and m + 1, taken at
    // twice their size. Shifting by at most 62 keeps it within 127 bits.
    const Uint128 odd = (Uint128{m} << 1) | 1;
    const Uint128 integer_tie = odd << g.Uniform(0, 62);
    for (Uint128 v : {integer_tie, integer_tie - 1, integer_tie + 1}) w.Parse(DecimalOf(v));
    // Multiplying by 5 for each place and setting the point that many digits from the end divides
    // the odd number by 2^places, which is again an exact half-way point. 27 is the limit: 5^27
    // takes 63 bits, and with the 65 of the odd number the product still fits 128.
    const int places = g.Uniform(1, 27);
    Uint128 scaled = odd;
    for (int k = 0; k < places; ++k) scaled *= 5;
    std::string tie = DecimalOf(scaled);
    tie.insert(tie.size() - static_cast<std::size_t>(places), ".");
    w.Parse(tie);
    w.Parse(tie + "0000000000000000000000001");
    // An odd number times a power of 5 ends in 5, so the last digit drops to 4 without a borrow,
    // and the nines put the text just below the tie.
    w.Parse(tie.substr(0, tie.size() - 1) + static_cast<char>(tie.back() - 1) +
            "9999999999999999999999");

    // The fixed-point writer: stored values, dyadic ties at the last digit,
    // random values across the fast writer's limits, large and tiny ones.
    w.Fixed(g.StoredLike(-40, 70),
            std::vector<int>{0, 1, 2, 3, 4, 6, 10, 20}[static_cast<std::size_t>(g.Uniform(0, 7))]);
    const int tie_bits = g.Uniform(1, 12);
    // An odd number over 2^tie_bits has exactly tie_bits decimals, the last one a 5, so asking for
    // one fewer makes a tie: 5/8 is 0.625 and gives "0.63" at two decimals.
    w.Fixed(std::ldexp(static_cast<long double>(g.Uniform(0, 1 << 20) | 1), -tie_bits),
            tie_bits - 1);
    w.Fixed(g.Random(-70, 70), g.Uniform(0, 45));
    w.Fixed(g.Random(64, 300), g.Uniform(0, 2));
    w.Fixed(g.Random(-300, -60), g.Uniform(0, 25));

    // The shortest writer: random stored values, the top of the range, and
    // values read from short decimals as a table holds them.
    w.Shortest(g.StoredLike(-128, 126));
    w.Shortest(g.Value(126, ~std::uint64_t{0} << g.Uniform(24, 40), g.Coin()));
    w.Shortest(
        std::strtold(g.Text(g.Digits(g.Uniform(1, 8)), g.Uniform(-40, 38), true).c_str(), nullptr));
  }

  for (int n = 0; n < counts.long_texts; ++n) {
    w.Parse(g.Text(g.Digits(g.Uniform(100, 3000)), g.Uniform(-5000, 5000), true));
    // A half-way point followed by many zeros and then a 1 lies just above it.
    const std::uint64_t m = g.Bits() | (std::uint64_t{1} << 63);
    Uint128 scaled = (Uint128{m} << 1) | 1;
    for (int k = 0; k < 27; ++k) scaled *= 5;
    std::string tie = DecimalOf(scaled);
    tie.insert(tie.size() - 27, ".");
    // Without the final 1 the text is still the exact tie. The deciding digit may stand thousands
    // of places on, so a reader that ignores far digits would round one of the two wrongly.
    w.Parse(tie + std::string(static_cast<std::size_t>(g.Uniform(50, 13000)), '0') +
            (g.Coin() ? "1" : ""));
  }
  return lines;
}

}  // namespace pondera::vectors

#endif  // PONDERA_HAVE_X87
