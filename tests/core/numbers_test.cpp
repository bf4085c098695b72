// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/numbers/numbers.h"
#include "core/numbers/decimaldigits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace pondera {
namespace {

// Two to the power `exponent`, exactly.
Extended PowerOfTwo(int exponent) {
  return Extended::FromParts(false, exponent, std::uint64_t{1} << 63);
}

TEST(StoredRealTest, RoundsToFortyBitsWithHalvesAwayFromZero) {
  const Extended ulp = PowerOfTwo(-39);  // one unit of a stored value near 1
  struct Case {
    const char* name;
    Extended in;
    Extended out;
  } cases[] = {
      {"exact value kept", 1 + ulp, 1 + ulp},
      {"half rounds up", 1 + ulp / 2, 1 + ulp},
      {"negative half rounds away", -(1 + ulp / 2), -(1 + ulp)},
      {"below half rounds down", 1 + ulp / 2 - PowerOfTwo(-63), 1},
      {"carry into next power", 2 - ulp / 4, 2},
      {"smallest stored magnitude kept", PowerOfTwo(-128), PowerOfTwo(-128)},
      {"below 2^-128 becomes 0", PowerOfTwo(-129), 0},
      {"largest stored magnitude kept", (2 - 2 * ulp) * PowerOfTwo(126),
       (2 - 2 * ulp) * PowerOfTwo(126)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(StoredReal(c.in).Value().SameAs(c.out));
  }
}

TEST(StoredRealTest, OverflowAtTwoToThe127) {
  const Extended ulp = PowerOfTwo(-39);
  EXPECT_THROW(StoredReal{PowerOfTwo(127)}, FloatOverflowError);
  EXPECT_THROW(StoredReal{-PowerOfTwo(127)}, FloatOverflowError);
  // Rounds up to 2^127, so it cannot be stored either.
  EXPECT_THROW(StoredReal{(2 - ulp / 2) * PowerOfTwo(126)}, FloatOverflowError);
  EXPECT_THROW(StoredReal{Extended(1) / 0}, FloatOverflowError);
  EXPECT_THROW(StoredReal{Extended(0) / 0}, FloatOverflowError);
  try {
    StoredReal r(ParseNumber("1e39").value);
  } catch (const PonderaError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}

// The stored weight of sulfur times 3, rounded as the program stores it,
// lies just above the half-way point and shows as 96.20, where the same sum
// rounded once from the exact product would show as 96.19.
TEST(StoredRealTest, RoundingOrderDecidesTheShownDigits) {
  const StoredReal sulfur(ParseNumber("32.065").value);
  const StoredReal sum(Extended(sulfur) * 3 + Extended(StoredReal()));
  EXPECT_EQ(FormatFixed(sum, 17).substr(0, 17), "96.19500000006519");
  EXPECT_EQ(FormatFixed(sum, 2), "96.20");
}

TEST(ExtendedTest, ExactIntegersAndTiesToEven) {
  const Extended all_ones = ~std::uint64_t{0};  // 2^64 - 1, exact in 64 bits
  EXPECT_EQ(FormatFixed(all_ones, 0), "18446744073709551615");
  EXPECT_EQ(FormatFixed(Extended(INT64_MIN), 0), "-9223372036854775808");
  const Extended half = DecimalConstant("0.5");
  // Half-way between two neighbours: to the even one.
  EXPECT_EQ(FormatFixed(all_ones + half, 0), "18446744073709551616");
  EXPECT_EQ(FormatFixed((all_ones - 1) + half, 0), "18446744073709551614");
  EXPECT_EQ(FormatFixed(-(all_ones + half), 0), "-18446744073709551616");
  // One more bit than the significand holds, in a product.
  const Extended odd = Extended::FromParts(false, 63, 0x8000000000000001u);
  const Extended three_halves = Extended::FromParts(false, 0, 0xc000000000000000u);
  EXPECT_EQ((odd * three_halves).Significand(), 0xc000000000000002u);
}

// The 32-bit-halves multiply and the long division are what compilers
// without a 128-bit integer use; here they must agree with the wide ones.
TEST(ExtendedTest, PlainMultiplyAndDivideAgreeWithTheWideOnes) {
  using numbers_internal::Wide;
  const std::uint64_t all_ones = ~std::uint64_t{0};
  const Wide square = numbers_internal::MultiplyPlain(all_ones, all_ones);
  EXPECT_EQ(square.high, all_ones - 1);
  EXPECT_EQ(square.low, 1u);
  // Quotient digits that the first estimate gets wrong, and the extremes.
  for (const std::uint64_t divisor :
       {std::uint64_t{1}, std::uint64_t{3}, std::uint64_t{0x100000001},
        std::uint64_t{0x8000000000000001}, std::uint64_t{1} << 63, all_ones, all_ones - 1,
        std::uint64_t{0xffffffff00000000}}) {
    for (const std::uint64_t low :
         {std::uint64_t{0}, all_ones, std::uint64_t{0xfffffffe00000001}}) {
      std::uint64_t plain_remainder = 0;
      std::uint64_t wide_remainder = 0;
      EXPECT_EQ(numbers_internal::DividePlain(divisor - 1, low, divisor, plain_remainder),
                numbers_internal::Divide(divisor - 1, low, divisor, wide_remainder))
          << divisor << " " << low;
      EXPECT_EQ(plain_remainder, wide_remainder);
    }
  }
  std::mt19937_64 random(7);
  for (int n = 0; n < 100000; ++n) {
    const std::uint64_t a = random() >> (random() % 64);
    const std::uint64_t b = random() >> (random() % 64);
    const Wide plain = numbers_internal::MultiplyPlain(a, b);
    const Wide wide = numbers_internal::Multiply(a, b);
    ASSERT_TRUE(plain.high == wide.high && plain.low == wide.low) << a << " * " << b;
    // Any divisor, not only the normalised significands Extended divides by.
    const std::uint64_t divisor = std::max<std::uint64_t>(b >> (random() % 64), 1);
    const std::uint64_t high = a % divisor;
    std::uint64_t plain_remainder = 0;
    std::uint64_t wide_remainder = 0;
    ASSERT_EQ(numbers_internal::DividePlain(high, b, divisor, plain_remainder),
              numbers_internal::Divide(high, b, divisor, wide_remainder))
        << high << ":" << b << " / " << divisor;
    ASSERT_EQ(plain_remainder, wide_remainder);
  }
}

TEST(ExtendedTest, ZerosInfinitiesAndNan) {
  const Extended zero;
  const Extended one = 1;
  EXPECT_TRUE((one - one).SameAs(zero));  // x - x is +0
  EXPECT_TRUE((-zero + -zero).SameAs(-zero));
  EXPECT_TRUE((-zero * one).SameAs(-zero));
  EXPECT_EQ(-zero, zero);
  EXPECT_TRUE((one / zero).IsInfinite());
  EXPECT_TRUE((-one / zero).IsNegative());
  EXPECT_TRUE((zero / zero).IsNan());
  EXPECT_TRUE((Extended::Infinity(false) - Extended::Infinity(false)).IsNan());
  const Extended nan = Extended::NotANumber();
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < one || nan > one || nan <= one);
  EXPECT_EQ(FormatFixed(nan, 2), "NAN");
  EXPECT_EQ(FormatFixed(-one / zero, 2), "-INF");
  // Far outside anything stored, the range still ends where x87's does.
  EXPECT_TRUE((PowerOfTwo(16383) * 2).IsInfinite());
  EXPECT_FALSE(PowerOfTwo(16383).IsInfinite());
  EXPECT_TRUE((PowerOfTwo(-16382) / 2).IsZero());
}

TEST(ParseNumberTest, AcceptsExactlyTheDecimalSyntax) {
  struct Case {
    const char* text;
    bool accepted;
    Extended value;
  } cases[] = {
      {"1.5", true, DecimalConstant("1.5")},
      {" 1.5", true, DecimalConstant("1.5")},
      {"   -2", true, -2},
      {"+1.5", true, DecimalConstant("1.5")},
      {".5", true, DecimalConstant("0.5")},
      {"5.", true, 5},
      {".", true, 0},
      {"1.5e0", true, DecimalConstant("1.5")},
      {"1E2", true, 100},
      {"2.5e-3", true, DecimalConstant("0.0025")},
      {"1e+3", true, 1000},
      {"12.011", true, DecimalConstant("12.011")},
      {"007", true, 7},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"1.5 ", false, 0},
      {"1,5", false, 0},
      {"1 000", false, 0},
      {"1.2.3", false, 0},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"e5", false, 0},
      {"\t1", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"nan", false, 0},
      {"abc", false, 0},
      {"1.5E-3x", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const ParsedNumber n = ParseNumber(c.text);
    EXPECT_EQ(n.accepted, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(n.value, c.value);
    }
  }
}

TEST(ParseNumberTest, ExtremeExponentsAndLongMantissas) {
  EXPECT_TRUE(ParseNumber("1e999999999999").accepted);
  EXPECT_THROW(StoredReal(ParseNumber("1e999999999999").value), FloatOverflowError);
  EXPECT_EQ(StoredReal(ParseNumber("1e-999999999999").value).Value(), 0);
  EXPECT_EQ(ParseNumber("0e999999999999").value, 0);
  const std::string longMantissa = "1." + std::string(100000, '0') + "1";
  EXPECT_EQ(StoredReal(ParseNumber(longMantissa).value).Value(), 1);
}

TEST(FormatFixedTest, RoundsHalfAwayFromZeroOnTheExactValue) {
  struct Case {
    Extended value;
    int decimals;
    std::string text;
  } cases[] = {
      {DecimalConstant("0.125"), 2, "0.13"},  // a tie: printf would give 0.12
      {DecimalConstant("-0.125"), 2, "-0.13"},
      {StoredReal(DecimalConstant("2.675")), 2, "2.67"},  // stored just below 2.675
      {0, 2, "0.00"},
      {-Extended(), 2, "-0.00"},
      {DecimalConstant("0.5"), 2, "0.50"},
      {DecimalConstant("0.5"), 0, "1"},
      {DecimalConstant("2.5"), 0, "3"},
      {18, 2, "18.00"},
      {DecimalConstant("9.995"), 2, "9.99"},  // 9.995 itself lies below the tie
      {DecimalConstant("9.9951"), 2, "10.00"},
      {DecimalConstant("999.9999"), 2, "1000.00"},
      {DecimalConstant("1234567.891"), 3, "1234567.891"},
      {DecimalConstant("1e20"), 2, "100000000000000000000.00"},
      {DecimalConstant("5e-10"), 4, "0.0000"},
      {ParseNumber("1e-30").value, 4, "0.0000"},
      {PowerOfTwo(-100), 40, "0.0000000000000000000000000000007888609052"},
      {PowerOfTwo(70), 1, "1180591620717411303424.0"},
      {ParseNumber("1e38").value, 0, "99999999999999999999312600448599326720"},
      {PowerOfTwo(-16382), 2, "0.00"},
      {PowerOfTwo(-200), 210,
       "0."
       "0000000000000000000000000000000000000000000000000000000000006223015277861141707144064053780"
       "1242405902521687211671331011166147896988340353834411839448231257136169569665895551224821247"
       "1604347229003906250000000000"},
      {PowerOfTwo(200), 0, "1606938044258990275541962092341162602522202993782792835301376"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
  }
}

// Two decimals, the shown masses' own writer, round as the exact value's
// digits do: the third decimal of the 60-decimal text (exact for values of
// 8 and more, and cut far below the third decimal for the others) decides.
TEST(FormatFixedTest, TwoDecimalsRoundAsTheExactDigits) {
  std::vector<Extended> values;
  for (int k = 0; k < 4000; ++k) values.push_back(Extended(k) / 8);  // ties at k = 1, 3, 5 ...
  std::mt19937_64 random(251226);
  for (int k = 0; k < 200000; ++k) {
    const int exponent = static_cast<int>(random() % 80) - 25;  // 2^-25 to 2^54
    values.push_back(Extended::FromParts(false, exponent, random() | (std::uint64_t{1} << 63)));
  }
  for (const Extended& value : values) {
    const std::string exact = FormatFixed(value, 60);
    const std::size_t point = exact.find('.');
    const std::uint64_t hundredths = std::stoull(exact.substr(0, point)) * 100 +
                                     std::stoull(exact.substr(point + 1, 2)) +
                                     (exact[point + 3] >= '5' ? 1 : 0);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%llu.%02llu",
                  static_cast<unsigned long long>(hundredths / 100),
                  static_cast<unsigned long long>(hundredths % 100));
    ASSERT_EQ(FormatFixed(value, 2), expected) << exact;
    ASSERT_EQ(FormatFixed(-value, 2), std::string("-") + expected) << exact;
  }
}

// PutFixed, the columns' writer in place, writes FormatFixed's text for
// every value and number of decimals it takes: ties, carries into the
// integer part, and significands of every length from 2^-70 to 2^65.
TEST(FormatFixedTest, WrittenInPlaceAsFormatFixedWrites) {
  std::vector<Extended> values = {0,
                                  -Extended(),
                                  DecimalConstant("0.0000005"),
                                  DecimalConstant("9.9999995"),
                                  DecimalConstant("13007.825032"),
                                  PowerOfTwo(63),
                                  PowerOfTwo(64),
                                  -PowerOfTwo(-66)};
  for (int k = 0; k < 2000; ++k) values.push_back(Extended(k) / 1024);  // ties of every place
  std::mt19937_64 random(20270102);
  for (int k = 0; k < 30000; ++k) {
    const int exponent = static_cast<int>(random() % 136) - 70;
    const std::uint64_t low_zeros = random() % 64;
    const std::uint64_t significand = (random() | (std::uint64_t{1} << 63)) >> low_zeros
                                                                                   << low_zeros;
    values.push_back(Extended::FromParts(random() % 2 == 0, exponent, significand));
  }
  int written = 0;
  for (const Extended& value : values) {
    for (int decimals = 0; decimals <= kMaxPutDecimals; ++decimals) {
      char text[FixedRoom(kMaxPutDecimals)];
      const char* const end = PutFixed(value, decimals, text);
      if (end == nullptr) {
        ASSERT_FALSE(value.IsZero() || value.Exponent() < 64) << FormatFixed(value, decimals);
        continue;
      }
      ASSERT_LE(end - text, static_cast<std::ptrdiff_t>(FixedRoom(decimals)));
      ASSERT_EQ(std::string(static_cast<const char*>(text), end), FormatFixed(value, decimals))
          << decimals;
      ++written;
    }
  }
  EXPECT_GT(written, 500000);
}

// Every two-decimal text from 0.00 to 9999.99 reads, stores and writes
// back to itself: a molar mass the g/mol field shows must serve unchanged
// as the operand of the next computation.
TEST(FormatFixedTest, EveryTwoDecimalTextBelow10000WritesBackToItself) {
  int failures = 0;
  for (int hundredths = 0; hundredths < 1000000 && failures < 10; ++hundredths) {
    char text[16];
    const int length =
        std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    const std::string_view expected(text, static_cast<std::size_t>(length));
    const std::string back = FormatFixed(StoredReal(ParseNumber(expected).value), 2);
    if (back != expected) {
      ADD_FAILURE() << expected << " writes back as " << back;
      ++failures;
    }
  }
}

TEST(FormatShortestTest, ShortestTextThatReadsBack) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"12.011", "12.011"},
               {"1.008", "1.008"},
               {"294", "294"},
               {"0", "0"},
               {"0.0001", "0.0001"},
               {"0.00001", "1e-05"},
               {"-2.5", "-2.5"},
               {"123456789012", "123456789012"},
               {"1234567890123", "1234567890124"},  // 41 bits: the stored value is even
               {"1.5e20", "1.5e+20"},
               {"1e38", "1e+38"},
               // Near the top of the stored range a shorter candidate such as
               // "2e+38" lies beyond it; it must count as a miss, not overflow.
               {"1.5e38", "1.5e+38"},
               {"-1.6e38", "-1.6e+38"},
               {"170141183460314489226776631181521715200", "1.701411834603e+38"},
               {"3e-39", "3e-39"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const StoredReal stored(ParseNumber(c.in).value);
    const std::string text = FormatShortest(stored);
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(StoredReal(ParseNumber(text).value), stored);
  }
}

// The rule FormatShortest keeps, the slow way: for each precision in turn,
// the exact digits rounded to it (ties to even) and laid out as "%g" lays
// them out, until a text reads back through ParseNumber and the store to
// the same value.
bool ReadsBackTo(const std::string& text, StoredReal value) {
  const ParsedNumber back = ParseNumber(text);
  if (!back.accepted) return false;
  try {
    return StoredReal(back.value) == value;
  } catch (const FloatOverflowError&) {
    return false;
  }
}

std::string SlowShortest(StoredReal value) {
  const Extended stored = value.Value();
  if (stored.IsZero()) return "0";
  const bool negative = stored.IsNegative();
  // A binary fraction of b bits has b decimal digits: these decimals are
  // every digit there is.
  const int decimals = std::max(0, 63 - stored.Exponent());
  const std::string fixed = FormatFixed(negative ? -stored : stored, decimals);
  std::string all = fixed;
  all.erase(std::remove(all.begin(), all.end(), '.'), all.end());
  const std::size_t first = all.find_first_not_of('0');
  const int integer_digits =
      static_cast<int>(fixed.find('.') == std::string::npos ? fixed.size() : fixed.find('.'));
  const int leading = static_cast<int>(first) - integer_digits;  // digits before the first
  std::string digits = all.substr(first);
  const int exponent10 = -leading - 1;
  for (int precision = 1;; ++precision) {
    std::string kept = digits.substr(0, static_cast<std::size_t>(precision));
    int exponent = exponent10;
    if (digits.size() > kept.size()) {
      const char next = digits[kept.size()];
      const bool beyond = digits.find_first_not_of('0', kept.size() + 1) != std::string::npos;
      if (next > '5' || (next == '5' && (beyond || (kept.back() - '0') % 2 == 1))) {
        std::size_t k = kept.size();
        while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
        if (k == 0) {
          kept.insert(kept.begin(), '1');
          kept.pop_back();
          ++exponent;
        } else {
          ++kept[k - 1];
        }
      }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
    std::string text = negative ? "-" : "";
    if (exponent < -4 || exponent >= precision) {
      text += kept.substr(0, 1);
      if (kept.size() > 1) text += "." + kept.substr(1);
      const int size = std::abs(exponent);
      text +=
          (exponent < 0 ? "e-" : "e+") + std::string(size < 10 ? "0" : "") + std::to_string(size);
    } else if (exponent >= 0) {
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (kept.size() <= whole) {
        text += kept + std::string(whole - kept.size(), '0');
      } else {
        text += kept.substr(0, whole) + "." + kept.substr(whole);
      }
    } else {
      text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + kept;
    }
    if (ReadsBackTo(text, value)) return text;
  }
}

StoredReal StoredFromParts(bool negative, int exponent, std::uint64_t forty_bits) {
  return StoredReal(Extended::FromParts(negative, exponent, forty_bits << 24));
}

// Against the slow rule: the ends of every binade (where the neighbour
// below is half as far), the ends of the stored range, values exact in few
// decimals (where a tie decides the last digit), and random bits over the
// whole range.
TEST(FormatShortestTest, SameTextAsTryingEveryPrecision) {
  std::vector<StoredReal> values;
  constexpr std::uint64_t kSmallest = std::uint64_t{1} << 39;
  constexpr std::uint64_t kLargest = (std::uint64_t{1} << 40) - 1;
  for (int exponent = -128; exponent <= 126; ++exponent) {
    for (std::uint64_t m : {kSmallest, kSmallest + 1, kSmallest + 2, kLargest, kLargest - 1})
      values.push_back(StoredFromParts(false, exponent, m));
  }
  for (std::uint64_t k = 1; k < 4000; ++k) {
    values.emplace_back(Extended(k) / 4);        // quarters: x.25 and x.75 tie at one digit
    values.emplace_back(Extended(k) * 1000003);  // integers with their own digits
    values.push_back(StoredFromParts(false, 37, kSmallest + k));  // 137438953472.25 + ...
  }
  std::mt19937_64 random(20261225);
  for (int k = 0; k < 40000; ++k) {
    const int exponent = static_cast<int>(random() % 255) - 128;
    values.push_back(
        StoredFromParts((random() & 1) != 0, exponent, kSmallest | (random() % kSmallest)));
  }
  for (const StoredReal& value : values) {
    const std::string expected = SlowShortest(value);
    ASSERT_EQ(FormatShortest(value), expected) << expected;
  }
}

// Each length's first and last number, where a digit count that is one off
// would show, and the ends of the range.
TEST(WholeNumberDigitsTest, EveryLengthFromOneToTwenty) {
  std::vector<std::uint64_t> numbers = {0, ~std::uint64_t{0}};
  for (std::uint64_t power = 1;; power *= 10) {
    numbers.insert(numbers.end(), {power - 1, power, power + 1});
    if (power > ~std::uint64_t{0} / 10) break;
  }
  for (const std::uint64_t n : numbers) {
    const std::string expected = std::to_string(n);
    SCOPED_TRACE(expected);
    char text[20];
    EXPECT_EQ(std::string(text, numbers_internal::PutDecimal(n, text)), expected);
    EXPECT_EQ(numbers_internal::DecimalDigitCount(n), static_cast<int>(expected.size()));
    char* const start = numbers_internal::PutDecimalBefore(n, std::end(text));
    EXPECT_EQ(std::string(start, std::end(text)), expected);
  }
}

TEST(MessagesTest, IoCodesAndFullStop) {
  EXPECT_EQ(IoMessage(2), "File not found");
  EXPECT_EQ(IoMessage(3), "Invalid filename");
  EXPECT_EQ(IoMessage(4), "Too many open files");
  EXPECT_EQ(IoMessage(5), "File access denied");
  EXPECT_EQ(IoMessage(100), "Read beyond end of file");
  EXPECT_EQ(IoMessage(101), "Disk full");
  EXPECT_EQ(IoMessage(106), "Invalid numeric input");
  EXPECT_EQ(IoMessage(42), "I/O error 42");
  EXPECT_EQ(IoError(2).Code(), 2);
  EXPECT_STREQ(IoError(106).what(), "Invalid numeric input");

  EXPECT_EQ(WithFullStop("File not found"), "File not found.");
  EXPECT_EQ(WithFullStop("I/O error 42"), "I/O error 42.");
  EXPECT_EQ(WithFullStop("Done."), "Done.");
  EXPECT_EQ(WithFullStop("Really!"), "Really!");
  EXPECT_EQ(WithFullStop(""), "");
}

TEST(MessagesTest, SystemCausesMapToTheirMessages) {
  EXPECT_EQ(IoMessage(IoCodeFromErrno(ENOENT)), "File not found");
  EXPECT_EQ(IoMessage(IoCodeFromErrno(EACCES)), "File access denied");
  EXPECT_EQ(IoMessage(IoCodeFromErrno(EISDIR)), "File access denied");
  EXPECT_EQ(IoMessage(IoCodeFromErrno(EMFILE)), "Too many open files");
  EXPECT_EQ(IoMessage(IoCodeFromErrno(ENOSPC)), "Disk full");
  EXPECT_NE(IoMessage(IoCodeFromErrno(EIO)), "File access denied");
}

}  // namespace
}  // namespace pondera
