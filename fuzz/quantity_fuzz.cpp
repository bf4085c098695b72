// The Enter rules of the three quantity fields (and the molar-mass command's
// share in them) over arbitrary field texts, checked against the rule table
// written out as data. Input: a first line of actions, then the texts the
// actions put into the fields. An action is Enter in Edit1, Edit2 or Edit3
// as they stand, the same after the field got the next text, or Enter in the
// formula field with the next text as formula.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/elementtable.h"
#include "core/formula.h"
#include "core/numbers.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

enum Q { MolarMassQ = 0, GramsQ = 1, MolesQ = 2 };

// One row of the rule table: Enter in `field`, its own text empty or not;
// the first computation whose two flags hold runs.
struct Rule {
  int Field;
  bool Empty;
  struct Test {
    int A, B, Computes;
  } Tests[2];
  int TestCount;
};

constexpr Rule Rules[] = {
    {MolarMassQ, true, {{GramsQ, MolesQ, MolarMassQ}}, 1},
    {MolarMassQ, false, {{MolarMassQ, GramsQ, MolesQ}, {MolarMassQ, MolesQ, GramsQ}}, 2},
    {GramsQ, true, {{MolarMassQ, MolesQ, GramsQ}}, 1},
    {GramsQ, false, {{MolarMassQ, GramsQ, MolesQ}, {GramsQ, MolesQ, MolarMassQ}}, 2},
    {MolesQ, true, {{MolarMassQ, GramsQ, MolesQ}}, 1},
    {MolesQ, false, {{MolarMassQ, MolesQ, GramsQ}, {GramsQ, MolesQ, MolarMassQ}}, 2},
};

struct Reading {
  StoredReal value[3];
  bool Valid[3] = {false, false, false};
};

// ReadQuantities by its rule; nothing when a stored value overflows.
std::optional<Reading> Read(const std::string (&texts)[3]) {
  Reading r;
  for (int q = 0; q < 3; ++q) {
    const ParsedNumber n = ParseNumber(texts[q]);
    try {
      r.value[q] = StoredReal(n.value);
    } catch (const FloatOverflowError&) {
      return std::nullopt;
    }
    r.Valid[q] = n.accepted && r.value[q].Value() > 0;
  }
  return r;
}

// The text a computation writes; nothing when its result overflows.
std::optional<std::string> Compute(int q, const Reading& r) {
  const Extended mm = r.value[MolarMassQ], g = r.value[GramsQ], mol = r.value[MolesQ];
  try {
    switch (q) {
      case MolarMassQ:
        return FormatFixed(StoredReal(g / mol), 2);
      case GramsQ:
        return FormatScaled(StoredReal(mm * mol));
      default:
        return FormatScaled(StoredReal(g / mm));
    }
  } catch (const FloatOverflowError&) {
    return std::nullopt;
  }
}

Field FieldOf(int q) { return static_cast<Field>(q); }

void ExpectSame(const std::string (&expected)[3], MemoryWindows& w, const char* rule) {
  for (int q = 0; q < 3; ++q) {
    if (w.At(FieldOf(q)) != expected[q])
      Broken(rule, "Edit" + std::to_string(q + 1) + " [" + w.At(FieldOf(q)) + "] instead of [" +
                       expected[q] + "]");
  }
}

void EnterInQuantity(MemoryWindows& w, int q) {
  std::string texts[3] = {w.At(Field::Edit1), w.At(Field::Edit2), w.At(Field::Edit3)};
  std::string expected[3] = {texts[0], texts[1], texts[2]};
  bool raises = false;
  if (const std::optional<Reading> r = Read(texts)) {
    const bool all = r->Valid[0] && r->Valid[1] && r->Valid[2];
    for (const Rule& rule : Rules) {
      if (rule.Field != q || rule.Empty != texts[q].empty()) continue;
      if (!rule.Empty && all) break;
      for (int t = 0; t < rule.TestCount; ++t) {
        const Rule::Test& test = rule.Tests[t];
        if (!r->Valid[test.A] || !r->Valid[test.B]) continue;
        if (const std::optional<std::string> text = Compute(test.Computes, *r)) {
          expected[test.Computes] = *text;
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
    switch (q) {
      case MolarMassQ:
        Edit1KeyPress(w, EnterKey);
        break;
      case GramsQ:
        Edit2KeyPress(w, EnterKey);
        break;
      default:
        Edit3KeyPress(w, EnterKey);
        break;
    }
  } catch (const FloatOverflowError&) {
    raised = true;
  }
  if (raised != raises) Broken("the overflow error differs from the rules");
  ExpectSame(expected, w, "Enter in a quantity field differs from the rules");
}

// The molar-mass command's part: it reads the quantities after evaluating,
// clears the g field when g and mol are both valid, then writes g/mol.
void EnterInFormula(MemoryWindows& w, const std::string& formula) {
  if (formula.empty()) return;
  std::string texts[3] = {w.At(Field::Edit1), w.At(Field::Edit2), w.At(Field::Edit3)};
  std::string expected[3] = {texts[0], texts[1], texts[2]};
  std::string list = formula;
  NormalizeFormula(list);
  TokenizeFormula(list);
  bool raises = false;
  if (list.empty()) {
    expected[MolarMassQ] = ErrorText;
  } else {
    TokenPos = 1;
    ParseError = false;
    ClearCounts(Counts);
    StoredReal mass;
    try {
      mass = EvalGroup(list, Counts);
    } catch (const FloatOverflowError&) {
      raises = true;
    }
    Counter total = 0;
    bool overflow = false;
    for (int i = 1; i <= MaxElements; ++i)
      overflow |= __builtin_add_overflow(total, Counts[i], &total);
    const bool error = ParseError || overflow || Extended(mass) < MolarMassThreshold;
    ParseError = false;
    if (raises) {
      // The evaluation raised: nothing changes.
    } else if (const std::optional<Reading> r = Read(texts)) {
      if (r->Valid[GramsQ] && r->Valid[MolesQ]) expected[GramsQ].clear();
      expected[MolarMassQ] = error ? ErrorText : FormatFixed(mass, 2);
    } else {
      raises = true;
    }
  }
  w.At(Field::Edit4) = formula;
  bool raised = false;
  try {
    Edit4KeyPress(w, EnterKey);
  } catch (const FloatOverflowError&) {
    raised = true;
  }
  if (raised != raises) Broken("the command's overflow error differs from the rules");
  ExpectSame(expected, w, "the molar-mass command's effect on the fields differs from the rules");
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  static const bool loaded = [] {
    LoadElements(PONDERA_PERIODIC_TXT);
    return true;
  }();
  (void)loaded;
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
  auto nextText = [&]() -> std::string {
    return next < pieces.size() ? pieces[next++] : std::string();
  };

  ResetCommandState();
  MemoryWindows w;
  for (std::size_t a = 0; a < actions.size() && a < 16; ++a) {
    const int action = static_cast<unsigned char>(actions[a]) % 7;
    if (action == 6) {
      EnterInFormula(w, nextText());
      continue;
    }
    const int q = action % 3;
    if (action >= 3) w.At(FieldOf(q)) = nextText();
    EnterInQuantity(w, q);
  }
  return 0;
}
