#include "core/commands.h"

#include "core/elementtable.h"
#include "core/formula.h"

#include <emmintrin.h>

#include <limits>

namespace pondera {

StoredReal MolarMass;
StoredReal MolarMassValue;
StoredReal GramsValue;
StoredReal MolesValue;
bool MolarMassValid = false;
bool GramsValid = false;
bool MolesValid = false;

void ResetCommandState() {
  MolarMass = MolarMassValue = GramsValue = MolesValue = StoredReal();
  MolarMassValid = GramsValid = MolesValid = false;
  Formula.clear();
  ClearCounts(Counts);
  TokenPos = 0;
  ParseError = false;
}

namespace {

void ReadQuantity(WindowAccess& windows, Field field, StoredReal& value, bool& valid) {
  const ParsedNumber number = ParseNumber(windows.Text(field));
  // The value is stored even when the text was rejected; nothing uses it
  // then, but an overflow still raises here.
  value = StoredReal(number.value);
  valid = number.accepted && value.Value() > 0;
}

void ShowResult(WindowAccess& windows, Field field, const std::string& text) {
  windows.SetText(field, text);
  windows.SetFocus(field);
  windows.SelectAll(field);
}

}  // namespace

void ReadQuantities(WindowAccess& windows) {
  ReadQuantity(windows, Field::Edit1, MolarMassValue, MolarMassValid);
  ReadQuantity(windows, Field::Edit2, GramsValue, GramsValid);
  ReadQuantity(windows, Field::Edit3, MolesValue, MolesValid);
}

void CalcMolarMass(WindowAccess& windows) {
  const StoredReal result(Extended(GramsValue) / Extended(MolesValue));
  ShowResult(windows, Field::Edit1, FormatFixed(result, 2));
}

void CalcGrams(WindowAccess& windows) {
  const StoredReal result(Extended(MolarMassValue) * Extended(MolesValue));
  ShowResult(windows, Field::Edit2, FormatScaled(result));
}

void CalcMoles(WindowAccess& windows) {
  const StoredReal result(Extended(GramsValue) / Extended(MolarMassValue));
  ShowResult(windows, Field::Edit3, FormatScaled(result));
}

std::string FormatScaled(StoredReal value) {
  // The small thresholds and factors are the nearest extended values, not
  // exact; a result of exactly 0.001 is stored just below 0.001 and is
  // written as 1000.00E-6.
  struct Row {
    Extended Threshold;
    Extended Factor;
    const char* Suffix;
  };
  static constexpr Row Rows[] = {
      {DecimalConstant("1e9"), DecimalConstant("1e-9"), "E9"},
      {DecimalConstant("1e6"), DecimalConstant("1e-6"), "E6"},
      {1000, DecimalConstant("0.001"), "E3"},
      {1, 1, ""},
      {DecimalConstant("0.001"), 1000, "E-3"},
      {DecimalConstant("1e-6"), DecimalConstant("1e6"), "E-6"},
      {DecimalConstant("1e-9"), DecimalConstant("1e9"), "E-9"},
  };
  const Extended r = value;
  StoredReal scaled = value;
  const char* suffix = "";
  for (const Row& row : Rows) {
    if (r >= row.Threshold) {
      if (row.Factor != 1) scaled = StoredReal(r * row.Factor);
      suffix = row.Suffix;
      break;
    }
  }
  // The decimals are chosen before rounding, so 99.99999 becomes 100.000.
  const Extended s = scaled;
  const int decimals = s >= 100 ? 2 : (s >= 10 ? 3 : 4);
  return FormatFixed(s, decimals) + suffix;
}

namespace {

// One test of an Enter rule: both flags true, then this computation.
struct Rule {
  const bool& First;
  const bool& Second;
  void (*Compute)(WindowAccess&);
  bool Holds() const { return First && Second; }
};

// Enter in `own`: an empty field is computed from the other two; a field
// with text, when not all three are valid, computes the third by the first
// rule that holds. The flags are read through the rules after
// ReadQuantities has set them.
void EnterRule(WindowAccess& windows, char key, Field own, Rule ifEmpty, Rule first, Rule second) {
  if (key != EnterKey) return;
  const bool empty = windows.Text(own).empty();
  ReadQuantities(windows);
  if (empty) {
    if (ifEmpty.Holds()) ifEmpty.Compute(windows);
    return;
  }
  if (MolarMassValid && GramsValid && MolesValid) return;
  if (first.Holds()) {
    first.Compute(windows);
  } else if (second.Holds()) {
    second.Compute(windows);
  }
}

}  // namespace

void Edit1KeyPress(WindowAccess& windows, char key) {
  EnterRule(windows, key, Field::Edit1, {GramsValid, MolesValid, CalcMolarMass},
            {MolarMassValid, GramsValid, CalcMoles}, {MolarMassValid, MolesValid, CalcGrams});
}

void Edit2KeyPress(WindowAccess& windows, char key) {
  EnterRule(windows, key, Field::Edit2, {MolarMassValid, MolesValid, CalcGrams},
            {MolarMassValid, GramsValid, CalcMoles}, {GramsValid, MolesValid, CalcMolarMass});
}

void Edit3KeyPress(WindowAccess& windows, char key) {
  EnterRule(windows, key, Field::Edit3, {MolarMassValid, GramsValid, CalcMoles},
            {MolarMassValid, MolesValid, CalcGrams}, {GramsValid, MolesValid, CalcMolarMass});
}

void Edit1Click(WindowAccess& windows) { windows.SelectAll(Field::Edit1); }
void Edit2Click(WindowAccess& windows) { windows.SelectAll(Field::Edit2); }
void Edit3Click(WindowAccess& windows) { windows.SelectAll(Field::Edit3); }

namespace {

void ShowError(WindowAccess& windows) {
  windows.SetText(Field::Edit1, ErrorText);
  windows.SelectAll(Field::Edit4);
  ParseError = false;
}

__extension__ typedef unsigned __int128 U128;

void AppendDecimal(std::string& out, Counter n) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) out += digits[--count];
}

// The counters are read two at a time; Counts has 144 of them.
static_assert((MaxElements + 1) % 2 == 0, "the counters are read in pairs");

__m128i CountersAt(std::size_t i) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Counts.data() + i));
}

// The entries 1 to 143 whose counter is not 0, in table order; returns how
// many. Runs of eight zero counters, the usual case, are passed over at once.
std::size_t NonZeroCounters(std::size_t (&listed)[MaxElements]) {
  static_assert((MaxElements + 1) % 8 == 0, "the counters are read eight at a time");
  std::size_t count = 0;
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t i = 0; i <= MaxElements; i += 8) {
    const __m128i any = _mm_or_si128(_mm_or_si128(CountersAt(i), CountersAt(i + 2)),
                                     _mm_or_si128(CountersAt(i + 4), CountersAt(i + 6)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xffff) continue;
    for (std::size_t k = i == 0 ? 1 : i; k < i + 8; ++k) {
      if (Counts[k] != 0) listed[count++] = k;
    }
  }
  return count;
}

// Adds entries 1 to 143 to entry 0; returns false when the total does not
// fit, which is when adding them one by one would overflow. Counters below
// 2^56 cannot overflow it, all 144 together, and are added in pairs; any
// larger one has the total taken in full.
bool AddTotal() {
  __m128i sum = _mm_setzero_si128();
  __m128i any = _mm_setzero_si128();
  for (std::size_t i = 0; i <= MaxElements; i += 2) {
    const __m128i pair = CountersAt(i);
    sum = _mm_add_epi64(sum, pair);
    any = _mm_or_si128(any, pair);
  }
  std::uint64_t lanes[2];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), any);
  if (((lanes[0] | lanes[1]) >> 56) == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sum);
    Counts[0] = lanes[0] + lanes[1];
    return true;
  }
  U128 total = 0;
  for (std::size_t i = 0; i <= MaxElements; ++i) total += Counts[i];
  // What the counter keeps is the low 64 bits, as the sum one by one leaves.
  Counts[0] = static_cast<Counter>(total);
  return total <= std::numeric_limits<Counter>::max();
}

void FillChecklist(WindowAccess& windows) {
  windows.ShowChecklist();
  std::string line;
  line.reserve(64);
  line = "Total: ";
  AppendDecimal(line, Counts[0]);
  line += " atoms/groups";
  windows.AddChecklistLine(line);
  windows.AddChecklistLine(" ");
  std::size_t listed[MaxElements];
  const std::size_t count = NonZeroCounters(listed);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = listed[k];
    // Symbol and name as stored: "10 H  ( Hydrogen)" keeps the symbol's
    // blank and the name's leading blank.
    line.clear();
    AppendDecimal(line, Counts[i]);
    line += ' ';
    line += Elements[i].Symbol;
    line += " (";
    line += Elements[i].Name;
    line += ')';
    windows.AddChecklistLine(line);
  }
}

}  // namespace

void Edit4KeyPress(WindowAccess& windows, char key) {
  if (key != EnterKey) return;
  if (windows.Text(Field::Edit4).empty()) return;
  // A raised error in an earlier command may have ended it with the flag
  // still set; every evaluation starts with it clear.
  ParseError = false;
  Formula = windows.Text(Field::Edit4);
  NormalizeFormula(Formula);
  TokenizeFormula(Formula);
  if (Formula.empty()) {
    ShowError(windows);
    return;
  }

  try {
    TokenPos = 1;
    ClearCounts(Counts);
    MolarMass = EvalGroup(Formula, Counts);
    windows.ClearChecklist();
    ReadQuantities(windows);
  } catch (...) {
    ParseError = false;
    throw;
  }
  if (GramsValid && MolesValid) windows.Clear(Field::Edit2);

  if (!AddTotal()) ParseError = true;
  if (Extended(MolarMass) < MolarMassThreshold) ParseError = true;
  if (ParseError) {
    ShowError(windows);
    return;
  }

  if (windows.ChecklistChecked()) FillChecklist(windows);
  const std::string text = FormatFixed(MolarMass, 2);
  windows.FocusMainWindow();
  windows.SetText(Field::Edit1, text);
  windows.SetFocus(Field::Edit4);
  windows.SelectAll(Field::Edit4);
}

}  // namespace pondera
