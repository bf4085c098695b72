#include "core/numbers.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace pondera {
namespace {

TEST(Real6Test, RoundsToFortyBitsWithHalvesAwayFromZero) {
  const Extended ulp = std::ldexp(1.0L, -39);  // one unit of a stored value near 1
  struct Case {
    const char* name;
    Extended in;
    Extended out;
  } cases[] = {
      {"exact value kept", 1 + ulp, 1 + ulp},
      {"half rounds up", 1 + ulp / 2, 1 + ulp},
      {"negative half rounds away", -(1 + ulp / 2), -(1 + ulp)},
      {"below half rounds down", 1 + ulp / 2 - std::ldexp(1.0L, -63), 1},
      {"carry into next power", 2 - ulp / 4, 2},
      {"smallest stored magnitude kept", std::ldexp(1.0L, -128), std::ldexp(1.0L, -128)},
      {"below 2^-128 becomes 0", std::ldexp(1.0L, -129), 0},
      {"largest stored magnitude kept", std::ldexp(2 - 2 * ulp, 126), std::ldexp(2 - 2 * ulp, 126)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoredReal(c.in).Value(), c.out);
  }
}

TEST(Real6Test, OverflowAtTwoToThe127) {
  const Extended ulp = std::ldexp(1.0L, -39);
  EXPECT_THROW(StoredReal(std::ldexp(1.0L, 127)), FloatOverflowError);
  EXPECT_THROW(StoredReal(-std::ldexp(1.0L, 127)), FloatOverflowError);
  // Rounds up to 2^127, so it cannot be stored either.
  EXPECT_THROW(StoredReal(std::ldexp(2 - ulp / 2, 126)), FloatOverflowError);
  EXPECT_THROW(StoredReal(1e39L), FloatOverflowError);
  try {
    StoredReal r(1e39L);
  } catch (const PonderaError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}

// The stored weight of sulfur times 3, rounded as the program stores it,
// lies just above the half-way point and shows as 96.20, where the same sum
// in double precision lies below it and would show as 96.19.
TEST(Real6Test, RoundingOrderDecidesTheShownDigits) {
  const StoredReal sulfur(ParseNumber("32.065").value);
  const StoredReal sum(Extended(sulfur) * 3 + Extended(StoredReal()));
  EXPECT_EQ(FormatFixed(sum, 17).substr(0, 17), "96.19500000006519");
  EXPECT_EQ(FormatFixed(sum, 2), "96.20");
  const double inDouble = 32.065 * 3;
  EXPECT_EQ(FormatFixed(inDouble, 2), "96.19");
}

TEST(ParseNumberTest, AcceptsExactlyTheDecimalSyntax) {
  struct Case {
    const char* text;
    bool accepted;
    Extended value;
  } cases[] = {
      {"1.5", true, 1.5L},  {" 1.5", true, 1.5L},
      {"   -2", true, -2},  {"+1.5", true, 1.5L},
      {".5", true, 0.5L},   {"5.", true, 5},
      {".", true, 0},       {"1.5e0", true, 1.5L},
      {"1E2", true, 100},   {"2.5e-3", true, 0.0025L},
      {"1e+3", true, 1000}, {"12.011", true, 12.011L},
      {"007", true, 7},     {"", false, 0},
      {"   ", false, 0},    {"-", false, 0},
      {"+", false, 0},      {"1.5 ", false, 0},
      {"1,5", false, 0},    {"1 000", false, 0},
      {"1.2.3", false, 0},  {"1e", false, 0},
      {"1e+", false, 0},    {"e5", false, 0},
      {"\t1", false, 0},    {"0x10", false, 0},
      {"inf", false, 0},    {"nan", false, 0},
      {"abc", false, 0},    {"1.5E-3x", false, 0},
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
    const char* text;
  } cases[] = {
      {0.125L, 2, "0.13"},  // a tie: printf would give 0.12
      {-0.125L, 2, "-0.13"},
      {Extended(StoredReal(2.675L)), 2, "2.67"},  // stored just below 2.675
      {0, 2, "0.00"},
      {0.5L, 2, "0.50"},
      {0.5L, 0, "1"},
      {2.5L, 0, "3"},
      {18, 2, "18.00"},
      {9.995L, 2, "9.99"},  // 9.995 itself lies below the tie
      {9.9951L, 2, "10.00"},
      {999.9999L, 2, "1000.00"},
      {1234567.891L, 3, "1234567.891"},
      {1e20L, 2, "100000000000000000000.00"},
      {5e-10L, 4, "0.0000"},
      {1e-30L, 4, "0.0000"},
      {std::ldexp(1.0L, -100), 40, "0.0000000000000000000000000000007888609052"},
      {std::ldexp(1.0L, 70), 1, "1180591620717411303424.0"},
      {1e38L, 0, "99999999999999999999312600448599326720"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
  }
}

TEST(FormatShortestTest, ShortestTextThatReadsBack) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"12.011", "12.011"}, {"1.008", "1.008"}, {"294", "294"}, {"0", "0"}, {"0.0001", "0.0001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const StoredReal stored(ParseNumber(c.in).value);
    const std::string text = FormatShortest(stored);
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(StoredReal(ParseNumber(text).value), stored);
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
