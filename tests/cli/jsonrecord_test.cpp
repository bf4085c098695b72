// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON writer held against a strict JSON library: the same bytes for
// any string, and the numbers in the form the lines have always had.
#include "cli/jsonrecord.h"

#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/numbers/numbers.h"

namespace pondera {
namespace {

// The formula member of a line, as written.
std::string FormulaMember(const std::string& formula) {
  FormulaRecord record;
  record.formula = formula;
  const std::string line = JsonLine(record);
  const std::size_t start = line.find(':') + 1;
  return line.substr(start, line.find(",\"shown\":") - start);
}

// Short random byte strings, biased towards the bytes that make UTF-8
// (leads, continuations, the ends of the valid ranges) and the ones that
// need escapes.
TEST(JsonRecordTest, StringsAsAStrictLibraryWritesThem) {
  const unsigned char pool[] = {0x00, 0x01, 0x08, 0x09, 0x0a, 0x0c, 0x0d, 0x1f, '"',  '\\', 'A',
                                0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf,
                                0xe0, 0xe1, 0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf4, 0xf5, 0xff};
  std::mt19937 random(7);
  for (int k = 0; k < 200000; ++k) {
    std::string text;
    const int size = static_cast<int>(random() % 7);
    for (int i = 0; i < size; ++i) text += static_cast<char>(pool[random() % sizeof pool]);
    const std::string expected =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ASSERT_EQ(FormulaMember(text), expected) << testing::PrintToString(text);
  }
}

// A token list is an array of the texts between its blanks, escaped as any
// string is, whether or not its bytes need it.
TEST(JsonRecordTest, TokensAsAnArrayOfStrings) {
  const std::string lists[] = {"",          "2H O",      "Cu S 4O ( 2H O ) 5",
                               "a\"b c\\d", "\x01 \x7f", "\xc3\xa9 \xff",
                               " leading",  "trailing ", "two  blanks"};
  for (const std::string& list : lists) {
    nlohmann::json expected = nlohmann::json::array();
    for (std::size_t start = 0; start < list.size();) {
      std::size_t end = list.find(' ', start);
      if (end == std::string::npos) end = list.size();
      expected.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    FormulaRecord record;
    record.tokens = list;
    const std::string line = JsonLine(record);
    const std::string member =
        "\"tokens\":" + expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
        ",";
    EXPECT_NE(line.find(member), std::string::npos) << testing::PrintToString(list) << "\n" << line;
  }
}

// A FormatFixed text as the nearest double prints in JSON: what the lines
// held before the writer was our own, for every text of up to 15 digits.
TEST(JsonRecordTest, FixedNumbersInTheirDoubleForm) {
  const std::vector<std::string> picked = {"0.00",
                                           "-0.00",
                                           "100.00",
                                           "0.50",
                                           "0.05",
                                           "12.30",
                                           "999999999999999.00",
                                           "1000000000000000.00",
                                           "1234567890123.45",
                                           "-7.00"};
  std::vector<StoredReal> values;
  for (const std::string& text : picked) values.push_back(StoredReal(ParseNumber(text).value));
  // Beyond 2^51 the masses take the exact writer's path.
  values.push_back(StoredReal(Extended(std::uint64_t{3} << 51)));
  std::mt19937_64 random(11);
  for (int k = 0; k < 100000; ++k) {
    const int digits = 1 + static_cast<int>(random() % 15);
    std::uint64_t limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;
    const Extended hundredths(random() % limit);
    values.push_back(StoredReal(hundredths / 100));
  }
  for (const StoredReal value : values) {
    const std::string text = FormatFixed(value, 2);
    FormulaRecord record;
    record.value = "1";
    const std::vector<CompositionRow> rows = {{"H", "Hydrogen", 1, value, value}};
    record.composition = rows;
    const std::string line = JsonLine(record);
    const std::string expected = nlohmann::json(std::strtod(text.c_str(), nullptr)).dump();
    const std::string member = "\"grams_per_mole\":" + expected + ",\"percent\":" + expected + "}";
    ASSERT_NE(line.find(member), std::string::npos) << text << "\n" << line;
  }
}

// A writer keeps what it wrote for a table row and count; a row that comes
// again with another mass, symbol or name (another table) is written anew.
TEST(JsonRecordTest, RowsKeptByTheWriterAreTheirOwn) {
  JsonWriter writer;
  auto line = [&writer](const CompositionRow& row) {
    FormulaRecord record;
    record.value = "1";
    record.composition = std::span(&row, 1);
    std::string text;
    Output out(text);
    writer.Write(record, out);
    out.Finish();
    return text;
  };
  const StoredReal two(ParseNumber("2.016").value);
  const StoredReal three(ParseNumber("3.024").value);
  const StoredReal share(ParseNumber("11.19").value);
  const std::string member =
      "\"composition\":[{\"symbol\":\"H\",\"name\":\"Hydrogen\",\"count\":2,";
  for (int k = 0; k < 2; ++k) {
    const std::string first = line({"H", "Hydrogen", 2, two, share, 1});
    EXPECT_NE(first.find(member + "\"grams_per_mole\":2.02,\"percent\":11.19}]"), std::string::npos)
        << first;
    const std::string second = line({"H", "Hydrogen", 2, three, share, 1});
    EXPECT_NE(second.find(member + "\"grams_per_mole\":3.02,\"percent\":11.19}]"),
              std::string::npos)
        << second;
  }
  // The same row, count and mass in a table of other names.
  const std::string renamed = line({"Hy", "Hydrogenium", 2, two, share, 1});
  EXPECT_NE(renamed.find("{\"symbol\":\"Hy\",\"name\":\"Hydrogenium\",\"count\":2,"),
            std::string::npos)
      << renamed;
  const std::string back = line({"H", "Hydrogen", 2, two, share, 1});
  EXPECT_NE(back.find(member + "\"grams_per_mole\":2.02,"), std::string::npos) << back;
  // Counts beyond those kept, and rows made by hand, are written each time.
  const std::string large = line({"H", "Hydrogen", 1000, two, share, 1});
  EXPECT_NE(large.find("\"count\":1000,\"grams_per_mole\":2.02,"), std::string::npos) << large;
  const std::string by_hand = line({"H", "Hydrogen", 2, three, share, 0});
  EXPECT_NE(by_hand.find("\"grams_per_mole\":3.02,"), std::string::npos) << by_hand;
}

TEST(JsonRecordTest, ValueIsTheShortestTextItself) {
  FormulaRecord record;
  record.formula = "X";
  record.shown = "860.84";
  record.value = "860.838855916";
  record.failed_token = std::nullopt;
  record.total = 1;
  EXPECT_EQ(JsonLine(record),
            "{\"formula\":\"X\",\"shown\":\"860.84\",\"value\":860.838855916,"
            "\"failed_token\":null,\"reason\":null,\"tokens\":[],\"total\":1,"
            "\"composition\":[]}\n");
  record = FormulaRecord{};
  record.formula = "(H";
  record.shown = "ERROR!";
  record.failed_token = 2;
  record.reason = "a \"(\" is never closed";
  record.tokens = "( H";
  record.grams_for_moles = "";
  EXPECT_EQ(JsonLine(record),
            "{\"formula\":\"(H\",\"shown\":\"ERROR!\",\"value\":null,\"failed_token\":2,"
            "\"reason\":\"a \\\"(\\\" is never closed\",\"tokens\":[\"(\",\"H\"],"
            "\"total\":null,\"composition\":[],\"grams_for_moles\":null}\n");
}

}  // namespace
}  // namespace pondera
