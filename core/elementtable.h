// The element table: every symbol a formula may use (elements, group
// abbreviations, user rows), with its molar weight and the name the
// checklist shows. It is read once from "periodic.txt" and only read after.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/numbers.h"

namespace pondera {

constexpr int MaxElements = 143;

struct StoffType {
  std::string Symbol;  // at most 2 characters; "C " for carbon, blank kept
  StoredReal Weight;
  std::string Name;  // verbatim, normally with a leading blank
};

// Entries 1 to MaxElements; entry 0 is never used.
extern std::array<StoffType, MaxElements + 1> Elements;
// The entries 1 to ElementCount take part in symbol lookups.
extern int ElementCount;

// Counts the calls of LoadElements and ResetElements. The evaluator keeps an
// index of the symbols, built again whenever this or ElementCount has changed
// since; code that sets entries itself (the tests do) starts from
// ResetElements or sets ElementCount afterwards.
extern std::uint64_t ElementsVersion;

constexpr const char* ElementFileName = "periodic.txt";

// Reads the table from `path` (by default "periodic.txt" in the current
// folder). Raises IoError or FloatOverflowError; what was read before the
// failing row stays, and ElementCount is then that row's number.
void LoadElements(const std::string& path = ElementFileName);

// Empties every entry and sets ElementCount to 0, the state before loading.
void ResetElements();

}  // namespace pondera
