// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/jsonrecord.h"

#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pondera {

namespace {

using Json = nlohmann::ordered_json;

// A decimal text our writers made as a JSON number. The texts have at most
// 13 significant digits, so the nearest double is written back with the
// same digits.
Json Number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return Json(std::string(text));
  return Json(value);
}

Json TextOrNull(const std::optional<std::string>& text) {
  if (!text || text->empty()) return nullptr;
  return *text;
}

}  // namespace

std::string JsonLine(const FormulaRecord& record) {
  Json object;
  object["formula"] = record.formula;
  object["shown"] = record.shown;
  object["value"] = record.value ? Number(*record.value) : Json(nullptr);
  object["failed_token"] = record.failed_token ? Json(*record.failed_token) : Json(nullptr);
  object["reason"] = record.reason ? Json(*record.reason) : Json(nullptr);
  Json tokens = Json::array();
  for (std::size_t start = 0; start < record.tokens.size();) {
    std::size_t end = record.tokens.find(' ', start);
    if (end == std::string::npos) end = record.tokens.size();
    tokens.push_back(record.tokens.substr(start, end - start));
    start = end + 1;
  }
  object["tokens"] = std::move(tokens);
  object["total"] = record.value ? Json(record.total) : Json(nullptr);
  Json composition = Json::array();
  for (const CompositionRow& row : record.composition) {
    composition.push_back({{"symbol", row.symbol},
                           {"name", row.name},
                           {"count", row.count},
                           {"grams_per_mole", Number(row.grams_per_mole)},
                           {"percent", Number(row.percent)}});
  }
  object["composition"] = std::move(composition);
  if (record.moles_for_grams) object["moles_for_grams"] = TextOrNull(record.moles_for_grams);
  if (record.grams_for_moles) object["grams_for_moles"] = TextOrNull(record.grams_for_moles);
  std::string line = object.dump(-1, ' ', false, Json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace pondera
