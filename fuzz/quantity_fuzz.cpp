// SPDX-License-Identifier: GPL-3.0-or-later
// The Enter rules of the three quantity fields over arbitrary field texts,
// checked against the rule table written out as data. Input: a first line of
// actions, then the texts the actions put into the fields. An action is
// Enter in the g/mol, g or mol field as they stand, the same after the field
// got the next text, or the next text evaluated as a formula into the g/mol
// field, as the formula command writes it there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "core/numbers/numbers.h"
#include "core/commands/quantities.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

enum Q { kMolarMassQ = 0, kGramsQ = 1, kMolesQ = 2 };

// One row of the rule table: Enter in `field`, its own text empty or not;
// the first computation whose two flags hold runs.
struct Rule {
  int field;
  bool empty;
  struct Test {
    int a, b, computes;
  } tests[2];
  int test_count;
};

constexpr Rule kRules[] = {
    {kMolarMassQ, true, {{kGramsQ, kMolesQ, kMolarMassQ}}, 1},
    {kMolarMassQ, false, {{kMolarMassQ, kGramsQ, kMolesQ}, {kMolarMassQ, kMolesQ, kGramsQ}}, 2},
    {kGramsQ, true, {{kMolarMassQ, kMolesQ, kGramsQ}}, 1},
    {kGramsQ, false, {{kMolarMassQ, kGramsQ, kMolesQ}, {kGramsQ, kMolesQ, kMolarMassQ}}, 2},
    {kMolesQ, true, {{kMolarMassQ, kGramsQ, kMolesQ}}, 1},
    {kMolesQ, false, {{kMolarMassQ, kMolesQ, kGramsQ}, {kGramsQ, kMolesQ, kMolarMassQ}}, 2},
};

struct Reading {
  StoredReal value[3];
  bool valid[3] = {false, false, false};
};

// The reading of the three fields by its rule; nothing when a stored value
// overflows.
std::optional<Reading> Read(const std::string (&texts)[3]) {
  Reading r;
  for (int q = 0; q < 3; ++q) {
    const ParsedNumber n = ParseNumber(texts[q]);
    try {
      r.value[q] = StoredReal(n.value);
    } catch (const FloatOverflowError&) {
      return std::nullopt;
    }
    r.valid[q] = n.accepted && Extended(r.value[q]) > Extended(0);
  }
  return r;
}

// The text a computation writes; nothing when its result overflows.
std::optional<std::string> Compute(int q, const Reading& r) {
  const Extended mm(r.value[kMolarMassQ]), g(r.value[kGramsQ]), mol(r.value[kMolesQ]);
  try {
    switch (q) {
      case kMolarMassQ:
        return FormatFixed(Extended(StoredReal(g / mol)), 2);
      case kGramsQ:
        return FormatScaled(StoredReal(mm * mol));
      default:
        return FormatScaled(StoredReal(g / mm));
    }
  } catch (const FloatOverflowError&) {
    return std::nullopt;
  }
}

// Enter in quantity field `q` through the calculator, against the rules;
// the texts then show what the fields show afterwards.
void EnterInQuantity(std::string (&texts)[3], int q) {
  std::string expected[3] = {texts[0], texts[1], texts[2]};
  bool raises = false;
  if (const std::optional<Reading> r = Read(texts)) {
    const bool all = r->valid[0] && r->valid[1] && r->valid[2];
    for (const Rule& rule : kRules) {
      if (rule.field != q || rule.empty != texts[q].empty()) continue;
      if (!rule.empty && all) break;
      for (int t = 0; t < rule.test_count; ++t) {
        const Rule::Test& test = rule.tests[t];
        if (!r->valid[test.a] || !r->valid[test.b]) continue;
        if (const std::optional<std::string> text = Compute(test.computes, *r)) {
          expected[test.computes] = *text;
          // Whatever a computation writes reads back as a number.
          if (!ParseNumber(*text).accepted) Broken("a written quantity does not read back", *text);
        } else {
          raises = true;
        }
        break;
      }
    }
  } else {
    raises = true;
  }

  bool raised = false;
  try {
    QuantityCalculator calculator;
    calculator.Read(texts[0], texts[1], texts[2]);
    if (const std::optional<QuantityText> result =
            calculator.Enter(static_cast<Field>(q), texts[q].empty()))
      texts[static_cast<int>(result->field)] = result->text;
  } catch (const FloatOverflowError&) {
    raised = true;
  }
  if (raised != raises) Broken("the overflow error differs from the rules");
  for (int i = 0; i < 3; ++i) {
    if (texts[i] != expected[i])
      Broken("Enter in a quantity field differs from the rules",
             "field " + std::to_string(i) + " [" + texts[i] + "] instead of [" + expected[i] + "]");
  }
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  static const ElementTable table = [] {
    ElementTable ours;
    ours.LoadFile(PONDERA_PERIODIC_TXT);
    return ours;
  }();
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  const std::string& actions = pieces[0];
  std::size_t next = 1;
  auto next_text = [&]() -> std::string {
    return next < pieces.size() ? pieces[next++] : std::string();
  };

  std::string texts[3];  // g/mol, g, mol
  for (std::size_t a = 0; a < actions.size() && a < 16; ++a) {
    const int action = static_cast<unsigned char>(actions[a]) % 7;
    if (action == 6) {
      // The g/mol field gets what the formula command writes there.
      const std::string formula = next_text();
      if (formula.empty()) continue;
      try {
        const FormulaResult result = Evaluate(formula, table);
        texts[0] = result.HasMolarMass() ? FormatFixed(Extended(result.molar_mass), 2)
                                         : std::string(kErrorText);
      } catch (const FloatOverflowError&) {
        // The field keeps its text.
      }
      continue;
    }
    const int q = action % 3;
    if (action >= 3) texts[q] = next_text();
    EnterInQuantity(texts, q);
  }
  return 0;
}
