// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formula/formula.h"
#include "core/formula/formulareader.h"
#include "core/formula/formulatext.h"
#include "core/table/isotopetable.h"

#include <filesystem>
#include <iterator>
#include <random>
#include <regex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/exampletable.h"

namespace pondera {
namespace {

// How a text reads: its token list (what was read before an error), and
// for an error its place and a part of its reason.
struct ReadCase {
  const char* formula;
  const char* tokens;
  std::size_t error_place = 0;  // 0: the whole text reads
  const char* reason = "";
};

void ExpectReadings(std::span<const ReadCase> cases) {
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaReading reading = ReadFormula(c.formula);
    EXPECT_EQ(TokenList(c.formula, reading.tokens), c.tokens);
    EXPECT_EQ(reading.error_place, c.error_place);
    if (c.error_place == 0) {
      EXPECT_EQ(reading.error, "");
    } else {
      EXPECT_NE(reading.error.find(c.reason), std::string::npos) << reading.error;
    }
  }
}

// The worked examples of the token list. Rows marked "mended" read
// otherwise than a reader that skipped unknown characters, let digits
// gather across them and took only the last dot as a group.
const ReadCase kWorkedExamples[] = {
    {"H2O", "2H O"},
    {"NaCl", "Na Cl"},
    {"Ca(OH)2", "Ca ( O H ) 2"},
    {"Fe2(SO4)3", "2Fe ( S 4O ) 3"},
    {"CuSO4.5H2O", "Cu S 4O ( 2H O ) 5"},
    {"CuSO4.H2O", "Cu S 4O ( 2H O ) 1"},
    {"(CH3)2CO", "( C 3H ) 2 C O"},
    {"Mg3(PO4)2", "3Mg ( P 4O ) 2"},
    {"K4Fe(CN)6", "4K Fe ( C N ) 6"},
    // Mended: small letters no longer join across a count ("2ho").
    {"h2o", "2h o"},
    {"C6H5Ph", "6C 5H Ph"},
    // Mended: a leading number is the coefficient of its part, not part of
    // the first count ("22H O").
    {"2H2O", "( 2H O ) 2"},
    {"Fe(NO3)", "Fe ( N 3O ) 1"},
    {"Ca(OH)2.H2O", "Ca ( O H ) 2 ( 2H O ) 1"},
    {"Al2(SO4)3.18H2O", "2Al ( S 4O ) 3 ( 2H O ) 18"},
    {"((OH)2)3", "( ( O H ) 2 ) 3"},
    {"CH3(CH2)10CH3", "C 3H ( C 2H ) 10 C 3H"},
    // Mended: square brackets group; they were skipped.
    {"[Cu(NH3)4]SO4", "[ Cu ( N 3H ) 4 ] 1 S 4O"},
    // Mended: a fraction is an error; the first dot was skipped.
    {"NaCl.2.5H2O", "Na Cl", 7,
     "makes 2.5 a fraction, but counts are whole numbers: write 2NaCl.5H2O"},
    // Mended: "*" is a dot; it was skipped and 5 joined the count of O.
    {"CuSO4*5H2O", "Cu S 4O ( 2H O ) 5"},
    // Mended: a dot with nothing behind it is an error, not an empty group.
    {"CuSO4.", "Cu S 4O", 6, "\".\" at character 6 has nothing after it"},
    {"CuSO4.5", "Cu S 4O", 7, "The number 5 at character 7 has nothing to count"},
    {".", "", 1, "\".\" at character 1 has nothing before it"},
    {")", "", 1, "\")\" at character 1 closes no bracket"},
    // Mended: digits are never dropped; only the first five were held.
    {"CuSO4.123456H2O", "Cu S 4O", 7, "coefficient 123456 at character 7 is too large"},
    // Mended: a count takes five digits, as multipliers and coefficients do;
    // from 100 on it was an error.
    {"C100", "100C"},
    {"C1000H1000", "1000C 1000H"},
    {"C257H383N65O77S6", "257C 383H 65N 77O 6S"},
    {"H₁₀₀₀₀", "10000H"},
    {"H99999", "99999H"},
    {"H100000", "", 2, "The count 100000 at character 2 is too large: a count is at most 99999"},
    {"H1234567", "", 2, "The count 1234567 at character 2 is too large: a count is at most 99999"},
    // Mended: a leading number counts its part; it was dropped before "(".
    {"2(OH)", "( ( O H ) 1 ) 2"},
    // Mended: a small letter behind a multiplier is read, not lost.
    {"Ca(OH)2a", "Ca ( O H ) 2 a"},
    {"Ca(OH)2Cl", "Ca ( O H ) 2 Cl"},
    {"Na Cl", "Na Cl"},
    // Mended: a blank ends a symbol; "C u" was Cu.
    {"C u", "C u"},
    // Mended: a small letter behind a count starts a symbol ("2He").
    {"H2e", "2H e"},
    // Mended: three letters are no symbol; the first five were held.
    {"Abcdefg", "", 1, "\"Abcdefg\" at character 1 is not an element symbol"},
    {"123", "", 1, "The number 123 at character 1 has nothing to count"},
    {"(2", "(", 2, "The number 2 at character 2 has nothing before it to count"},
    // Mended: signs are no longer skipped.
    {"+++", "", 1, "\"+\" at character 1 has nothing before it to charge"},
    {"   ", ""},
    {"\xe9H\xc4O", "", 1,
     "the byte 0xE9 (not UTF-8 text) at character 1 cannot appear in a formula"},
};

TEST(ReaderTest, WorkedExamples) { ExpectReadings(kWorkedExamples); }

// The notations chemists write, each with its reading.
const ReadCase kNotations[] = {
    // Every dot starts a part, with or without blanks around it.
    {"CuSO4·5H2O", "Cu S 4O ( 2H O ) 5"},
    {"CuSO4⋅5H2O", "Cu S 4O ( 2H O ) 5"},
    {"CuSO4•5H2O", "Cu S 4O ( 2H O ) 5"},
    {"CuSO4∙5H2O", "Cu S 4O ( 2H O ) 5"},
    {"CuSO4 . 5 H2O", "Cu S 4O ( 2H O ) 5"},
    {"Na2CO3.H2O2.H2O", "2Na C 3O ( 2H 2O ) 1 ( 2H O ) 1"},
    // A coefficient in front of any part.
    {"2CaSO4.H2O", "( Ca S 4O ) 2 ( 2H O ) 1"},
    {"3CdSO4·8H2O", "( Cd S 4O ) 3 ( 2H O ) 8"},
    {" 2 H2O ", "( 2H O ) 2"},
    // Subscript digits count as ordinary ones.
    {"H₂O", "2H O"},
    {"CoCl₂·6H₂O", "Co 2Cl ( 2H O ) 6"},
    {"Ca(OH)₂", "Ca ( O H ) 2"},
    // Each bracket closes its own kind.
    {"K4[Fe(CN)6]", "4K [ Fe ( C N ) 6 ] 1"},
    {"Ca3[PO4]2", "3Ca [ P 4O ] 2"},
    {"{[(H)2]3}4", "{ [ ( H ) 2 ] 3 } 4"},
    // Charges, in each way of writing them.
    {"Na+", "Na ^1+"},
    {"Cl-", "Cl ^1-"},
    {"OH-", "O H ^1-"},
    {"Fe+++", "Fe ^3+"},
    {"[Fe(CN)6]-", "[ Fe ( C N ) 6 ] 1 ^1-"},
    {"SO4^2-", "S 4O ^2-"},
    {"NH4^+", "N 4H ^1+"},
    {"[Cu(NH3)4]^2+", "[ Cu ( N 3H ) 4 ] 1 ^2+"},
    {"SO4{2-}", "S 4O ^2-"},
    {"SO₄²⁻", "S 4O ^2-"},
    {"NH₄⁺", "N 4H ^1+"},
    {"SO4\u22122", "S 4O", 4, "is a charge with its number behind the sign: write SO4^2\u2212"},
    {"SO₄−", "S 4O ^1-"},  // the minus sign U+2212
    {"Mn2O7^0-", "2Mn 7O", 6, "The charge at character 6 is 0"},
    // Blanks between symbols and brackets.
    {"H2 O", "2H O"},
    {"( OH )2", "( O H ) 2"},
};

TEST(ReaderTest, Notations) { ExpectReadings(kNotations); }

// An isotope's mass number right before its symbol: in superscript digits,
// behind a caret, or first in square brackets. A leading number stays a
// coefficient, and D and T are symbols to the reader.
const ReadCase kLabels[] = {
    {"[13C]O2", "[ ^13 C ] 1 2O"},
    {"¹³CO2", "^13 C 2O"},
    {"^13CO2", "^13 C 2O"},
    {"[2H]2O", "[ ^2 H ] 2 O"},
    {"[13CH4]", "[ ^13 C 4H ] 1"},
    {"H2¹⁸O", "2H ^18 O"},
    {"H₂¹⁸O", "2H ^18 O"},
    {"CH3 ^13CH3", "C 3H ^13 C 3H"},
    {"²³⁸U", "^238 U"},
    {"CD3OD", "C 3D O D"},
    {"13CO2", "( C 2O ) 13"},
    {"2H2O", "( 2H O ) 2"},
    {"SO₄²⁻", "S 4O ^2-"},
    {"[1234C]", "[", 2,
     "The mass number 1234 at character 2 is too large: a mass number is at most 999"},
    {"^1234C", "", 2, "The mass number 1234 at character 2 is too large"},
    {"¹³c", "", 1, "\"¹\" (U+00B9) at character 1 has nothing before it to charge"},
    {"[13 C]", "[", 2, "The number 13 at character 2 has nothing before it to count"},
    {"CO2 ¹³", "C 2O", 5, "follows a blank"},
};

TEST(ReaderTest, IsotopeLabels) { ExpectReadings(kLabels); }

// Each error names the character at fault and says how to write it.
const ReadCase kErrors[] = {
    {"Fe3+", "3Fe", 4,
     "\"+\" at character 4 follows the number 3, so it is unclear whether 3 is the charge or a "
     "count: write Fe^3+ for a charge of 3+, or Fe3^+ for a count of 3 and a charge of 1+"},
    // The likely reading first: a lone element's charge, a group's count.
    {"O2-", "2O", 3, "write O^2- for a charge of 2-, or O2^- for a count of 2"},
    {"NH4+", "N 4H", 4, "write NH4^+ for a count of 4 and a charge of 1+, or NH^4+ for a charge"},
    {"MnO4-", "Mn 4O", 5, "write MnO4^- for a count of 4 and a charge of 1-, or MnO^4-"},
    {"SO42-", "S 42O", 5,
     "write SO4^2- for a count of 4 and a charge of 2-, SO42^- for a count of 42 and a charge of "
     "1-, or SO^42- for a charge of 42-"},
    // A number behind the sign.
    {"Fe+3", "Fe", 3,
     "\"+3\" at character 3 is a charge with its number behind the sign: write Fe^3+"},
    {"SO4-2", "S 4O", 4, "write SO4^2-"},
    {"PO4-3", "P 4O", 4, "write PO4^3-"},
    {"NH4+1", "N 4H", 4, "write NH4^+"},
    {"Cl-1", "Cl", 3, "write Cl^-"},
    {"Na+123", "Na", 3, "behind the sign: the number stands first, as in ^2+ or ^3-"},
    // An oxidation state is no group of iodine atoms.
    {"Fe(III)", "Fe", 3,
     "\"(III)\" at character 3 is the oxidation state III of Fe, which does not change the molar "
     "mass: leave it out and write Fe"},
    {"Fe(II)SO4", "Fe", 3, "leave it out and write FeSO4"},
    {"Cu(I)Cl", "Cu", 3, "the oxidation state I of Cu"},
    {"[Cu(NH3)4]2+", "[ Cu ( N 3H ) 4 ] 2", 12, "write [Cu(NH3)4]^2+ for a charge of 2+"},
    {"CaSO4.0.5H2O", "Ca S 4O", 8,
     "\".\" at character 8 makes 0.5 a fraction, but counts are whole numbers: write 2CaSO4.H2O"},
    {"CaSO4·½H2O", "Ca S 4O", 7,
     "\"½\" (U+00BD) at character 7 is a fraction, but counts are "
     "whole numbers: write 2CaSO4·H2O"},
    {"1/2H2O", "", 2, "\"/\" at character 2 makes 1/2 a fraction, but counts are whole numbers"},
    {"CaSO4.0,5H2O", "Ca S 4O", 8, "makes 0,5 a fraction"},
    {"Hex", "", 1, "\"Hex\" at character 1 is not an element symbol"},
    {"Cax", "", 1, "\"Cax\" at character 1 is not an element symbol"},
    {"CaOH)2", "Ca O H", 5, "\")\" at character 5 closes no bracket"},
    {"(H2O", "( 2H O", 1, "\"(\" at character 1 is never closed: add \")\""},
    {"Ca3[PO4)2", "3Ca [ P 4O", 8,
     "\")\" at character 8 does not close the \"[\" at character 4: write \"]\""},
    {"Ca()2", "Ca (", 3, "The brackets \"()\" at character 3 hold nothing"},
    {"(CuSO4.5H2O)2", "( Cu S 4O", 1,
     "\"(\" at character 1 is not closed before \".\" at character 7"},
    {"5", "", 1, "The number 5 at character 1 has nothing to count"},
    {"H 2O", "H", 3, "The number 2 at character 3 follows a blank"},
    {"CuSO4 5H2O", "Cu S 4O", 7, "The number 5 at character 7 follows a blank"},
    {"H2O 2", "2H O", 5, "The number 2 at character 5 follows a blank"},
    {"2 2H2O", "( ) 2", 3, "The number 2 at character 3 follows a blank"},
    {"(13C)O2", "(", 2,
     "The number 13 at character 2 has nothing before it to count: an isotope label stands in "
     "square brackets, as in [13C]"},
    {"[13]", "[", 2, "The number 13 at character 2 has nothing before it to count"},
    {"₂H", "", 1, "The number 2 at character 1 has nothing before it to count"},
    {"H₂2O", "", 3, "\"2\" at character 3 mixes ordinary and subscript digits"},
    {"H²", "H", 2, "\"²\" (U+00B2) at character 2 is a superscript number without a sign"},
    {"Na+Cl-", "Na ^1+", 3, "\"+\" at character 3 is not at the end: a charge stands last"},
    {"Na +", "Na", 4, "\"+\" at character 4 follows a blank"},
    {"SO4^2", "S 4O", 4, "\"^\" at character 4 needs a charge behind it, such as ^2- or ^+"},
    {"SO4{2-", "S 4O", 4, "begins a charge that needs its \"}\""},
    {"SO4^₂-", "S 4O", 4, "\"^\" at character 4 needs a charge behind it"},
    {"Fe+++++", "Fe", 3, "repeats the sign 5 times: write Fe^5+"},
    {"[)", "[", 2,
     "\")\" at character 2 does not close the \"[\" at character 1, and the brackets"},
    {"( )", "(", 1, "The brackets \"(\" at character 1 and \")\" at character 3 hold nothing"},
    {"000000H2O", "", 1, "The coefficient 000000 at character 1 has 6 digits"},
    // A rewrite is offered only where it reads: the rest of this line is
    // no formula, so only the ion is rewritten.
    {"Fe3+\x1b]0;pwned\x07", "3Fe", 4, "count: write Fe^3+ for a charge of 3+, or Fe3^+ for"},
    {"CuSO4..5H2O", "Cu S 4O", 7, "Nothing stands between the dots at character 6 and character 7"},
    {"NaCl,KCl", "Na Cl", 5, "\",\" at character 5 cannot appear in a formula"},
    {"H2O\t", "2H O", 4, "U+0009 at character 4 cannot appear in a formula"},
    {"H·\xe2\x82", "H ( ) 1", 3, "the byte 0xE2 (not UTF-8 text) at character 3"},
    // What would turn the line round, or hide, is named by its code.
    {"H2O\u202e", "2H O", 4, "U+202E at character 4 cannot appear in a formula"},
    {"H2O\u200f", "2H O", 4, "U+200F at character 4 cannot appear in a formula"},
    {"\ufeffH2O", "", 1, "U+FEFF at character 1 cannot appear in a formula"},
    {"H2O\x1b[2J", "2H O", 4, "U+001B at character 4 cannot appear in a formula"},
    // A mark belongs to the character before it.
    {"Ce\u0301", "Ce", 2, "U+0301 at character 2 cannot appear in a formula"},
    {"H2O,\u0301", "2H O", 4, "\",\" with U+0301 at character 4 cannot appear in a formula"},
    {"(H)123456", "( H", 4, "The multiplier 123456 at character 4 is too large"},
};

TEST(ReaderTest, ErrorsSayWhereAndHowToWriteIt) { ExpectReadings(kErrors); }

// The first byte of the character at a 1-based place, or the formula's
// size when it has no such place.
std::size_t OffsetOfPlace(const std::string& formula, std::size_t place) {
  for (std::size_t b = 0; b < formula.size(); ++b)
    if (CharacterPlace(formula, b) == place) return b;
  return formula.size();
}

// A number a reason names by its place ("The mass number 1234 at character
// 2") is the formula's digits there, ordinary, subscript or superscript; a
// very long one is named by its first digits.
void ExpectNumbersAtTheirPlaces(const std::string& formula, const std::string& reason) {
  static const std::regex kNumber(
      "(?:number|coefficient|multiplier|count) ([0-9]+) at character ([0-9]+)");
  for (std::sregex_iterator it(reason.begin(), reason.end(), kNumber), end; it != end; ++it) {
    const std::smatch& m = *it;
    std::string digits;
    for (std::size_t b = OffsetOfPlace(formula, std::stoul(m[2].str())); b < formula.size();) {
      const formula_text::Character c = formula_text::Decode(formula, b);
      int digit = formula_text::IsDigit(c.code) ? static_cast<int>(c.code - '0') : -1;
      if (digit < 0) digit = formula_text::SubscriptDigitOf(c.code);
      if (digit < 0) digit = formula_text::SuperscriptDigitOf(c.code);
      if (digit < 0) break;
      digits += static_cast<char>('0' + digit);
      b += c.bytes;
    }
    const std::string named = m[1].str();
    EXPECT_EQ(named.size() >= 64 ? digits.substr(0, named.size()) : digits, named) << m.str();
  }
}

// Every reason is true of its formula and safe to print: each character it
// names ("+" at character 4, U+202E at character 4, the byte 0xE9) is the
// formula's at that place, every rewrite it offers ("write Fe^3+") reads
// without error, and it holds no control or format character of its own.
void ExpectTrueAndSafe(const std::string& formula, const std::string& reason) {
  SCOPED_TRACE(reason);
  for (std::size_t i = 0; i < reason.size();) {
    const formula_text::Character c = formula_text::Decode(reason, i);
    ASSERT_NE(c.code, formula_text::kInvalid);
    ASSERT_FALSE(c.code < 0x20 || c.code == 0x7f || (c.code >= 0x80 && c.code < 0xa0));
    ASSERT_FALSE(formula_text::IsInvisible(c.code));
    i += c.bytes;
  }
  const auto offset_of = [&](std::size_t place) { return OffsetOfPlace(formula, place); };
  ExpectNumbersAtTheirPlaces(formula, reason);
  static const std::regex kName(
      "(?:\"([^\"]*)\"(?: \\(U\\+[0-9A-F]+\\))?|U\\+([0-9A-F]{4,6})|the byte 0x([0-9A-F]{2}) "
      "\\(not UTF-8 text\\))(?: with U\\+[0-9A-F]+)* at character ([0-9]+)");
  for (std::sregex_iterator it(reason.begin(), reason.end(), kName), end; it != end; ++it) {
    const std::smatch& m = *it;
    const std::size_t at = offset_of(std::stoul(m[4].str()));
    ASSERT_LT(at, formula.size()) << m.str();
    if (m[1].matched) {
      std::string named = m[1].str();
      if (named.size() > 3 && named.ends_with("...")) named.resize(named.size() - 3);
      EXPECT_EQ(formula.substr(at, named.size()), named) << m.str();
    } else if (m[2].matched) {
      // A lone mark is named in the character it joins.
      const std::size_t next = offset_of(std::stoul(m[4].str()) + 1);
      bool found = false;
      for (std::size_t b = at; b < next; b += formula_text::Decode(formula, b).bytes)
        found =
            found || formula_text::Decode(formula, b).code == std::stoul(m[2].str(), nullptr, 16);
      EXPECT_TRUE(found) << m.str();
    } else {
      EXPECT_EQ(static_cast<unsigned char>(formula[at]), std::stoul(m[3].str(), nullptr, 16))
          << m.str();
    }
  }
  // A rewrite follows "write "; the later ones of a list of them begin as a
  // formula's body does, so a list of mass numbers ("13 to 23, 25") is none.
  static const std::regex kRewrite("write ([A-Z0-9(\\[{][^ ,;]*)|(?:, or |, )([A-Z(\\[{][^ ,;]*)");
  for (std::sregex_iterator it(reason.begin(), reason.end(), kRewrite), end; it != end; ++it) {
    const std::string rewrite = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    const FormulaReading reading = ReadFormula(rewrite);
    EXPECT_TRUE(reading.Read()) << rewrite << ": " << reading.error;
  }
}

TEST(ReaderTest, EveryReasonIsTrueAndEveryRewriteReads) {
  for (const std::span<const ReadCase> table :
       {std::span<const ReadCase>(kWorkedExamples), std::span<const ReadCase>(kNotations),
        std::span<const ReadCase>(kLabels), std::span<const ReadCase>(kErrors)}) {
    for (const ReadCase& c : table) {
      SCOPED_TRACE(c.formula);
      ExpectTrueAndSafe(c.formula, ReadFormula(c.formula).error);
    }
  }
}

// Hostile lines, as pasted from anywhere: the same holds for every reason.
// The texts come from std::mt19937's raw outputs, the same on every system.
TEST(ReaderTest, HostileTextGetsTrueAndSafeReasons) {
  static const char* const kPieces[] = {"Fe",
                                        "3",
                                        "+",
                                        "-",
                                        "(",
                                        ")",
                                        "[",
                                        "]",
                                        "^",
                                        "{",
                                        "}",
                                        ".",
                                        "\xc2\xb7",
                                        "2",
                                        "H",
                                        "O",
                                        "I",
                                        "V",
                                        "N",
                                        "\x1b",
                                        "\x07",
                                        "\xe2\x80\xae",
                                        "\xe2\x80\x8f",
                                        "\xef\xbb\xbf",
                                        "\xcc\x81",
                                        "\xff",
                                        "\xe2\x82",
                                        " ",
                                        "0",
                                        "00000",
                                        "1",
                                        "S",
                                        "Cl",
                                        "e",
                                        "\xe2\x82\x82",
                                        "\xc2\xbd",
                                        "/",
                                        ",",
                                        "\x00"};
  std::mt19937 random(20270102);
  for (int n = 0; n < 20000; ++n) {
    std::string formula;
    for (std::uint32_t pieces = 1 + random() % 10; pieces > 0; --pieces) {
      const char* piece = kPieces[random() % std::size(kPieces)];
      formula += *piece == '\0' ? std::string(1, '\0') : std::string(piece);
    }
    SCOPED_TRACE(testing::PrintToString(formula));
    const FormulaReading reading = ReadFormula(formula);
    ExpectTrueAndSafe(formula, reading.error);
    if (HasFailure()) return;
  }
}

TEST(ReaderTest, CrystalWaterDotFarIntoALongFormula) {
  // The dot's position has no limit.
  const std::string formula = std::string(300, 'C') + ".5H2O";
  const std::string tokens = TokenList(formula, ReadFormula(formula).tokens);
  EXPECT_EQ(tokens.substr(tokens.size() - 12), "C ( 2H O ) 5");
}

TEST(ReaderTest, ManyClosingsInARow) {
  const std::string formula = std::string(100000, '(') + "H" + std::string(100000, ')');
  const FormulaReading reading = ReadFormula(formula);
  const std::string tokens = TokenList(formula, reading.tokens);
  EXPECT_EQ(tokens.size(), 100000 * 2 + 1 + 100000 * 4);
  EXPECT_EQ(tokens.substr(tokens.size() - 8), " ) 1 ) 1");
}

TEST(ReaderTest, PlacesCountCharactersAsTheUserSeesThem) {
  // "·" is two bytes and "₂" three; each is one character.
  const FormulaReading reading = ReadFormula("CoCl₂·6H₂O·%");
  EXPECT_EQ(reading.error_place, 12u);
  EXPECT_NE(reading.error.find("\"%\" at character 12"), std::string::npos) << reading.error;
}

// The bytes an error names: the strip marks all of them.
TEST(ReaderTest, AnErrorNamesAllItIsAbout) {
  const struct {
    const char* formula;
    std::size_t offset;
    std::size_t bytes;
  } cases[] = {
      {"Fe3+", 3, 1},          // the sign
      {"Hex", 0, 3},           // the whole would-be symbol
      {"H1234567", 1, 7},      // the whole count
      {"Ca()2", 2, 2},         // both brackets
      {"H2O·½", 5, 2},         // a character of two bytes
      {"H2O,\u0301", 3, 3},    // a character with its mark
      {"CuSO4.123456", 6, 6},  // the whole coefficient
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaReading reading = ReadFormula(c.formula);
    EXPECT_EQ(reading.error_offset, c.offset);
    EXPECT_EQ(reading.error_bytes, c.bytes);
  }
}

// The roles of the characters, one letter each: S symbol, c count, s
// subscript, k coefficient, d dot, b bracket, q charge, _ blank, ! error,
// ~ unread.
std::string Roles(std::string_view formula) {
  std::string out;
  for (const CharacterRole role : ReadCharacters(formula).roles)
    out += "ScskdbqL_!~"[static_cast<int>(role)];
  return out;
}

TEST(ReaderTest, CharacterRolesForTheStrip) {
  const struct {
    const char* formula;
    const char* roles;
  } cases[] = {
      {"CuSO4·5H2O", "SSSScdkScS"},
      {"2CaSO4 . H2O", "kSSSSc_d_ScS"},
      {"Ca(OH)₂", "SSbSSbs"},
      {"SO₄²⁻", "SSsqq"},
      {"[Fe(CN)6]^3-", "bSSbSSbcbqqq"},
      {"Fe3+", "SSc!"},
      {"(H2O", "!ScS"},
      {"CaOH)2x", "SSSS!~~"},
      {"[13C]O2", "bLLSbSc"},
      {"^13CO₂", "LLLSSs"},
      {"¹³CO2", "LLSSc"},
      {"Hex", "!!!"},
      {"Ca()2", "SS!!~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(Roles(c.formula), c.roles);
  }
}

StoredReal Stored(const char* number) { return StoredReal(ParseNumber(number).value); }

class EvaluateTest : public testing::Test {
 protected:
  // The example table with a row of weight 0.
  const ElementTable table_ = ExampleTable("Zr 0 Zero\r\n");
};

TEST_F(EvaluateTest, MolarMassesAndCounts) {
  struct Case {
    const char* formula;
    const char* tokens;
    const char* molar_mass;
    std::vector<AtomCount> counts;  // rows 1 to 6: H C O S Ca Cu
  } cases[] = {
      {"H2O", "2H O", "18", {2, 0, 1, 0, 0, 0}},
      {"Ca(OH)2", "Ca ( O H ) 2", "74", {2, 0, 2, 0, 1, 0}},
      {"CuSO4.5H2O", "Cu S 4O ( 2H O ) 5", "249.5", {10, 0, 9, 1, 0, 1}},
      {"C6H12O6", "6C 12H 6O", "180", {12, 6, 6, 0, 0, 0}},
      {"((OH)2)3", "( ( O H ) 2 ) 3", "102", {6, 0, 6, 0, 0, 0}},
      {"C0H", "0C H", "1", {1, 0, 0, 0, 0, 0}},
      // Each group starts its counts afresh.
      {"(O)2(H)3", "( O ) 2 ( H ) 3", "35", {3, 0, 2, 0, 0, 0}},
      {"(H2)0O", "( 2H ) 0 O", "16", {0, 0, 1, 0, 0, 0}},
      // Multipliers of five digits are used in full.
      {"(H2O)300", "( 2H O ) 300", "5400", {600, 0, 300, 0, 0, 0}},
      {"(H)99999", "( H ) 99999", "99999", {99999, 0, 0, 0, 0, 0}},
      // So are counts.
      {"C1000H1000", "1000C 1000H", "13000", {1000, 1000, 0, 0, 0, 0}},
      {"(H99999)99999", "( 99999H ) 99999", "9999800001", {9999800001, 0, 0, 0, 0, 0}},
      // Every part counts, each with its coefficient.
      {"CuSO4·5H2O", "Cu S 4O ( 2H O ) 5", "249.5", {10, 0, 9, 1, 0, 1}},
      {"2H2O", "( 2H O ) 2", "36", {4, 0, 2, 0, 0, 0}},
      {"2CaSO4.H2O.3H2O", "( Ca S 4O ) 2 ( 2H O ) 1 ( 2H O ) 3", "344", {8, 0, 12, 2, 2, 0}},
      {"CuSO4.0H2O", "Cu S 4O ( 2H O ) 0", "159.5", {0, 0, 4, 1, 0, 1}},
      {"[Ca(OH)2]2", "[ Ca ( O H ) 2 ] 2", "148", {4, 0, 4, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table_);
    EXPECT_EQ(TokenList(c.formula, result), c.tokens);
    ASSERT_EQ(result.status, FormulaStatus::kMolarMass);
    EXPECT_EQ(result.molar_mass, Stored(c.molar_mass));
    EXPECT_EQ(result.reason, "");
    AtomCount total = 0;
    for (int row = 1; row <= 6; ++row) {
      EXPECT_EQ(result.counts[row], c.counts[row - 1]) << "row " << row;
      total += c.counts[row - 1];
    }
    EXPECT_EQ(result.counts[0], total);
  }
}

TEST_F(EvaluateTest, FormulasWithoutAMolarMass) {
  struct Case {
    const char* formula;
    FormulaStatus status;
    std::int64_t bad_token;
    std::size_t reason_place;
    const char* reason;
  } cases[] = {
      {"   ", FormulaStatus::kNoTokens, 0, 0, "No element symbol in the formula"},
      {"+++", FormulaStatus::kUnreadable, 0, 1, "\"+\" at character 1 has nothing before it"},
      {"C100000", FormulaStatus::kUnreadable, 0, 2, "The count 100000 at character 2 is too large"},
      {"H2Xx", FormulaStatus::kUnknownSymbol, 2, 3,
       "\"Xx\" at character 3 is not in the element table"},
      {"12", FormulaStatus::kUnreadable, 0, 1, "The number 12 at character 1 has nothing to count"},
      {"Ca(OH", FormulaStatus::kUnreadable, 5, 3, "\"(\" at character 3 is never closed"},
      {"co", FormulaStatus::kUnknownSymbol, 1, 1,
       "\"co\" at character 1 is not in the element table: symbols begin with a capital letter, "
       "as in CO"},
      {"cu", FormulaStatus::kUnknownSymbol, 1, 1, "as in Cu"},
      {"h2o", FormulaStatus::kUnknownSymbol, 1, 1,
       "\"h\" at character 1 is not in the element table: "
       "symbols begin with a capital letter, as in H"},
      {"Ca(OH)2a", FormulaStatus::kUnknownSymbol, 7, 8, "\"a\" at character 8"},
      {"CuSO4·5H₂Xx", FormulaStatus::kUnknownSymbol, 6, 10, "\"Xx\" at character 10"},
      {"Zr", FormulaStatus::kBelowMinimum, 0, 0, "A molar mass below 0.8"},
      {"CuSO4.", FormulaStatus::kUnreadable, 0, 6, "has nothing after it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table_);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.bad_token, c.bad_token);
    EXPECT_EQ(result.reason_place, c.reason_place);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    EXPECT_TRUE(result.checklist.empty());
    EXPECT_EQ(MolarMassText(result), "ERROR!");
  }
  EXPECT_EQ(MolarMassText(Evaluate("", table_)), "");
  EXPECT_EQ(Evaluate("", table_).reason, "");
  EXPECT_EQ(MolarMassText(Evaluate("CuSO4.5H2O", table_)), "249.50");
}

TEST_F(EvaluateTest, UnknownSymbolSaysWhenTheTableDidNotLoad) {
  ElementTable missing;
  EXPECT_THROW(missing.LoadFile("/nonexistent/periodic.txt"), PonderaError);
  // The path as the system spells it whole: Z:\nonexistent\periodic.txt under wine.
  EXPECT_EQ(Evaluate("Na", missing).reason,
            "\"Na\" at character 1 is unknown: no element table was loaded from " +
                std::filesystem::absolute("/nonexistent/periodic.txt").string());
  ElementTable partial;
  EXPECT_THROW(partial.LoadBytes("H  1 Hydrogen\r\nNn x\r\n"), IoError);
  EXPECT_NE(Evaluate("Na", partial).reason.find("which did not load completely"),
            std::string::npos);
  EXPECT_EQ(Evaluate("Na", ElementTable()).reason,
            "\"Na\" at character 1 is unknown: the element table is empty");
}

TEST_F(EvaluateTest, ChargesCountTheirElectrons) {
  // 1.0046 shows as 1.00; one electron more tips it to 1.01, one fewer
  // keeps it at 1.00.
  const ElementTable table = ExampleTable("Xe 1.0046 Test\r\n");
  const struct {
    const char* formula;
    const char* shown;
    std::int64_t charge;
    const char* charge_line;  // "" when there is none
  } cases[] = {
      {"Xe", "1.00", 0, ""},
      {"Xe-", "1.01", -1, "Charge: 1-"},
      {"Xe^+", "1.00", 1, "Charge: 1+"},
      {"SO4^2-", "96.00", -2, "Charge: 2-"},
      {"2Cu+", "127.00", 2, "Charge: 2+"},       // the coefficient counts the charge too
      {"(OH)-.Cu++", "80.50", 1, "Charge: 1+"},  // parts add their charges
      {"Cu+.Cu-", "127.00", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table);
    EXPECT_EQ(MolarMassText(result), c.shown);
    EXPECT_EQ(result.charge, c.charge);
    const bool has_line = result.checklist.size() > 1 && result.checklist[1] != " ";
    EXPECT_EQ(has_line ? result.checklist[1] : std::string(), c.charge_line);
  }
  // The electron's weight is added like an atom's: 1 - 0.000548579909.
  EXPECT_EQ(Evaluate("H+", table).molar_mass,
            StoredReal(Extended(1) + -Extended(kElectronMolarMass)));
  EXPECT_EQ(FormatShortest(kElectronMolarMass), "0.000548579909");
}

TEST_F(EvaluateTest, ChecklistLinesInTableOrder) {
  EXPECT_EQ(Evaluate("CuSO4.5H2O", table_).checklist,
            (std::vector<std::string>{"Total: 21 atoms/groups", " ", "10 H  ( Hydrogen)",
                                      "9 O  ( Oxygen)", "1 S  ( Sulfur)", "1 Cu ( Copper)"}));
}

TEST_F(EvaluateTest, SymbolListedTwiceCountsInBoth) {
  const ElementTable table = ExampleTable("H  2 Heavy\r\n");
  const FormulaResult result = Evaluate("H2", table);
  EXPECT_EQ(result.molar_mass, Stored("6"));
  EXPECT_EQ(result.counts[kHydrogen], 2u);
  EXPECT_EQ(result.counts[kFirstExtraRow], 2u);
  EXPECT_EQ(result.checklist, (std::vector<std::string>{"Total: 4 atoms/groups", " ",
                                                        "2 H  ( Hydrogen)", "2 H  ( Heavy)"}));
}

TEST_F(EvaluateTest, OnlyRowsUpToTheRowCountTakePart) {
  // The load stops at row 6: neither it nor Cu (row 7) takes part.
  ElementTable table;
  EXPECT_THROW(table.LoadBytes("H  1 Hydrogen\r\nC  12 Carbon\r\nO  16 Oxygen\r\n"
                               "S  32 Sulfur\r\nCa 40 Calcium\r\nNn x\r\nCu 63.5 Copper\r\n"),
               IoError);
  EXPECT_EQ(Evaluate("Cu", table).status, FormulaStatus::kUnknownSymbol);
  EXPECT_EQ(Evaluate("NnH", table).status, FormulaStatus::kUnknownSymbol);
  EXPECT_EQ(Evaluate("CaH", table).molar_mass, Stored("41"));
}

TEST_F(EvaluateTest, CountsThatWouldNotFitAreAnError) {
  FormulaResult result = Evaluate("(((H99)99999)99999)99999", table_);
  EXPECT_EQ(result.status, FormulaStatus::kMolarMass);
  EXPECT_EQ(result.counts[kHydrogen], 99ull * 99999 * 99999 * 99999);
  struct Case {
    const char* why;
    std::string formula;
    FormulaStatus status;
  } cases[] = {
      {"one count", "((((H99)99999)99999)99999)99999", FormulaStatus::kCountOverflow},
      {"the sum of parts that fit",
       "H(((H99)99999)99999)99999(((H99)99999)99999)99999((((H)99999)99999)99999)18400",
       FormulaStatus::kCountOverflow},
      {"the total of counts that fit",
       "((((H99)99999)99999)99999)18400(((O99)99999)99999)99999(((O99)99999)99999)99999",
       FormulaStatus::kCountOverflow},
      // A zero multiplier outside makes the true count 0, which fits.
      {"zero outside", "(((((H99)99999)99999)99999)99999)0O", FormulaStatus::kMolarMass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    result = Evaluate(c.formula, table_);
    EXPECT_EQ(result.status, c.status);
  }
  EXPECT_EQ(result.counts[kHydrogen], 0u);
  EXPECT_EQ(result.counts[kOxygen], 1u);
}

TEST_F(EvaluateTest, DeepNestingEvaluates) {
  for (int depth : {1000, 100000}) {
    SCOPED_TRACE(depth);
    const FormulaResult result =
        Evaluate(std::string(depth, '(') + "H" + std::string(depth, ')'), table_);
    EXPECT_EQ(result.molar_mass, Stored("1"));
    EXPECT_EQ(result.counts[kHydrogen], 1u);
    EXPECT_EQ(result.status, FormulaStatus::kMolarMass);
  }
}

TEST_F(EvaluateTest, WeightOverflowRaises) {
  const ElementTable table = ExampleTable("Bg 1E38 Big\r\n");
  EXPECT_THROW(Evaluate("Bg2", table), FloatOverflowError);
  EXPECT_THROW(Evaluate("(Bg)2", table), FloatOverflowError);
}

TEST_F(EvaluateTest, RoundsEverySumToTheStoredFormat) {
  // 3 x 32.065 is 96.195 exactly; the stored weight and the rounded sum lie
  // just above it, a sum in double precision just below.
  const ElementTable table = ExampleTable("Sx 32.065 Sulfur\r\n");
  EXPECT_EQ(FormatFixed(Extended(Evaluate("Sx3", table).molar_mass), 2), "96.20");
}

TEST_F(EvaluateTest, LongListIsReadInLinearTime) {
  // Half a million tokens; reading each from the start of the list would
  // take hours.
  std::string formula;
  for (int i = 0; i < 250000; ++i) formula += "H2O";
  const FormulaResult result = Evaluate(formula, table_);
  EXPECT_EQ(result.molar_mass, Stored("4500000"));
  EXPECT_EQ(result.counts[kHydrogen], 500000u);
}

// Labelled atoms weigh their isotope, from the shipped tables.
class LabelTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    table_.LoadFile(PONDERA_PERIODIC_TXT);
    isotopes_.LoadFile(PONDERA_ISOTOPES_TXT);
  }
  static ElementTable table_;
  static IsotopeTable isotopes_;
};
ElementTable LabelTest::table_;
IsotopeTable LabelTest::isotopes_;

TEST_F(LabelTest, LabelledAtomsWeighTheirIsotopes) {
  const struct {
    const char* formula;
    const char* molar_mass;
    std::vector<std::string> checklist;  // the lines after the total and the blank
  } cases[] = {
      {"CDCl3", "120.38", {"1 [2H] ( Hydrogen)", "1 C  ( Carbon)", "3 Cl ( Chlorine)"}},
      {"D2O", "20.03", {"2 [2H] ( Hydrogen)", "1 O  ( Oxygen)"}},
      {"[13C]O2", "45.00", {"1 [13C] ( Carbon)", "2 O  ( Oxygen)"}},
      {"¹³CO₂", "45.00", {"1 [13C] ( Carbon)", "2 O  ( Oxygen)"}},
      {"^13CO2", "45.00", {"1 [13C] ( Carbon)", "2 O  ( Oxygen)"}},
      {"[2H]2O", "20.03", {"2 [2H] ( Hydrogen)", "1 O  ( Oxygen)"}},
      {"T2O", "22.03", {"2 [3H] ( Hydrogen)", "1 O  ( Oxygen)"}},
      // A row's own atoms come first, then its isotopes by mass number.
      {"CH3[13C]H2^14CH3",
       "47.08",
       {"8 H  ( Hydrogen)", "1 C  ( Carbon)", "1 [13C] ( Carbon)", "1 [14C] ( Carbon)"}},
      // Labels count in groups and parts as any atom does.
      {"(CD3)2SO",
       "84.17",
       {"6 [2H] ( Hydrogen)", "2 C  ( Carbon)", "1 O  ( Oxygen)", "1 S  ( Sulfur)"}},
      {"CuSO4.5D2O",
       "259.75",
       {"10 [2H] ( Hydrogen)", "9 O  ( Oxygen)", "1 S  ( Sulfur)", "1 Cu ( Copper)"}},
      // A leading number stays a coefficient.
      {"13CO2", "572.12", {"13 C  ( Carbon)", "26 O  ( Oxygen)"}},
      {"2H2O", "36.03", {"4 H  ( Hydrogen)", "2 O  ( Oxygen)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table_, isotopes_);
    ASSERT_TRUE(result.HasMolarMass()) << result.reason;
    EXPECT_EQ(MolarMassText(result), c.molar_mass);
    ASSERT_GE(result.checklist.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(result.checklist.begin() + 2, result.checklist.end()),
              c.checklist);
  }
  const FormulaResult cdcl3 = Evaluate("CDCl3", table_, isotopes_);
  EXPECT_EQ(cdcl3.checklist[0], "Total: 5 atoms/groups");
  EXPECT_EQ(cdcl3.counts[0], 5u);
}

TEST_F(LabelTest, WhatALabelCannotName) {
  const struct {
    const char* formula;
    std::int64_t bad_token;
    std::size_t reason_place;
    const char* reason;
  } cases[] = {
      {"[99C]", 2, 2,
       "\"99C\" at character 2 is not an isotope in the isotope table: the isotopes of C have "
       "mass numbers 9 to 22"},
      {"H2O^99O", 3, 4, "\"^99O\" at character 4 is not an isotope in the isotope table"},
      {"[13Me]", 2, 2, "\"13Me\" at character 2 labels Me, which is not an element"},
      {"[13Xx]", 3, 4, "\"Xx\" at character 4 is not in the element table"},
      // A superscript behind a symbol, a bracket or a count that names no
      // isotope was most likely meant as a count.
      {"H²O", 2, 2,
       "\"²O\" at character 2 is not an isotope in the isotope table: the isotopes of O have "
       "mass numbers 13 to 23, 25, 27; for a count, write H₂O"},
      {"Ca(OH)²Cl", 7, 7, "\"²Cl\" at character 7 is not an isotope in the isotope table: the "},
      {"Ca(OH)²Cl", 7, 7, "; for a count, write Ca(OH)₂Cl"},
      {"H₂²O", 2, 3, "; for a count, write H₂₂O"},
      {"H1²O", 2, 3, "; for a count, write H12O"},
      {"CuSO4·5H²O", 6, 9, "; for a count, write CuSO4·5H₂O"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const FormulaResult result = Evaluate(c.formula, table_, isotopes_);
    EXPECT_EQ(MolarMassText(result), "ERROR!");
    EXPECT_EQ(result.bad_token, c.bad_token);
    EXPECT_EQ(result.reason_place, c.reason_place);
    EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
    ExpectTrueAndSafe(c.formula, result.reason);
  }
  // Nothing else is read as a count: not a label in brackets or behind a
  // caret, nor one that begins a part.
  for (const char* formula : {"[99C]", "H2O^99O", "²O", "H2O·²O", "H ²O"}) {
    SCOPED_TRACE(formula);
    const FormulaResult result = Evaluate(formula, table_, isotopes_);
    EXPECT_EQ(result.reason.find("for a count"), std::string::npos) << result.reason;
  }
}

// A superscript that names an isotope stays its label: H¹⁸O is H and 18O.
TEST_F(LabelTest, ASuperscriptThatNamesAnIsotopeStaysALabel) {
  const FormulaResult result = Evaluate("H¹⁸O", table_, isotopes_);
  ASSERT_TRUE(result.HasMolarMass()) << result.reason;
  ASSERT_EQ(result.isotopes.size(), 1u);
  EXPECT_EQ(result.isotopes[0].mass_number, 18u);
}

// Without an isotope table only labelled formulas lose their molar mass,
// and a table that has a row D keeps its meaning.
TEST_F(LabelTest, NoIsotopeTableStopsOnlyLabels) {
  IsotopeTable missing;
  missing.LoadFile("/nonexistent/isotopes.txt");
  EXPECT_EQ(MolarMassText(Evaluate("CO2", table_, missing)), "44.01");
  const FormulaResult labelled = Evaluate("[13C]O2", table_, missing);
  EXPECT_EQ(labelled.status, FormulaStatus::kUnknownIsotope);
  EXPECT_NE(labelled.reason.find("\"13C\" at character 2 is an isotope, and there is no isotope "
                                 "table: "),
            std::string::npos)
      << labelled.reason;
  EXPECT_NE(labelled.reason.find("isotopes.txt"), std::string::npos) << labelled.reason;
  ExpectTrueAndSafe("[13C]O2", labelled.reason);
  EXPECT_EQ(Evaluate("D2O", table_).status, FormulaStatus::kUnknownIsotope);

  const ElementTable with_d = ExampleTable("D  5 Dummy\r\n");
  EXPECT_EQ(MolarMassText(Evaluate("D2O", with_d, isotopes_)), "26.00");
}

}  // namespace
}  // namespace pondera
