// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON Lines form of one pondera-calc result. Every string is written
// as valid UTF-8 whatever its bytes: a byte that is not part of a valid
// UTF-8 sequence becomes U+FFFD, so each line parses as JSON for any input.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output.h"
#include "core/formula/composition.h"
#include "core/formula/formula.h"

namespace pondera {

// One formula's result as pondera-calc reports it, as views of the texts
// where they already are. Without a molar mass there is no value, and total
// and composition mean nothing.
struct FormulaRecord {
  std::string_view formula;
  std::string_view shown;                    // what the g/mol field shows: "18.02", "ERROR!" or ""
  std::optional<std::string_view> value;     // the stored molar mass, shortest ("18.01528")
  std::optional<std::int64_t> failed_token;  // the 1-based token where evaluation failed
  // Why the formula gave no molar mass, in words for the user; none when
  // it gave one or was empty.
  std::optional<std::string_view> reason;
  std::string_view tokens;  // the token list, tokens joined by one blank
  AtomCount total = 0;      // the atoms and groups counted
  std::span<const CompositionRow> composition;
  std::optional<std::string_view> moles_for_grams;  // with --grams: the mol field's text
  std::optional<std::string_view> grams_for_moles;  // with --moles: the g field's text
  // The members of solutions at the bench and of the uncertainty, written
  // as they stand after the others: ',"mass_to_weigh":{...}' and so on.
  std::string_view bench_members;
  // The members of --masses, --mz and --pattern, written as they are:
  // ",\"masses\":{...}" and so on, or empty.
  std::string_view mass_members;
};

// Writes the lines of a run, formula after formula, for one table.
class JsonWriter {
 public:
  // Writes the object on one line, with its line feed: value as the --value
  // text itself, a JSON number with exactly those digits; the masses and the
  // shares as JSON numbers; the quantity texts as the fields show them (null
  // when a field stays empty). No number passes through a double. The line is
  // written in pieces of bounded size, so a long formula takes no room of its
  // line's size on the way.
  void Write(const FormulaRecord& record, Output& out);

  // A composition row's object up to its share: written once for each
  // table row and count below kCachedCounts, and kept.
  std::string_view RowPrefixOf(const CompositionRow& row);

 private:
  // Longer rows (a table's names are short) and larger counts are written
  // anew each time.
  static constexpr std::size_t kLongestCachedRow = 256;
  static constexpr AtomCount kCachedCounts = 16;

  struct CachedPrefix {
    // What the text was written from: the row's mass for the count, its
    // symbol and its name.
    Extended mass;
    std::string symbol;
    std::string name;
    std::string text;
  };
  std::vector<CachedPrefix> prefixes_;  // by table row and count; empty until needed
  std::string scratch_;
};

// Appends `text` as a JSON string, quotes included, as Write writes one.
void AppendJsonString(std::string_view text, std::string& out);

// The same line as a string of its own.
std::string JsonLine(const FormulaRecord& record);

}  // namespace pondera
