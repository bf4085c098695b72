// ReadPrefs over arbitrary bytes, checked against the three reading
// primitives of the preferences file written out over memory: the same
// values, and "Invalid numeric input" on the same line.
#include <cstdint>
#include <string>

#include "app/prefsfile.h"
#include "core/numbers.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

class ModelReader {
 public:
  ModelReader(const std::uint8_t* data, std::size_t size) : data_(data) {
    while (n_ < size && data[n_] != 26) ++n_;
  }

  bool Failed = false;  // a number on the current line was bad

  std::int32_t Number(bool& bad) {
    bad = false;
    while (p_ < n_ && data_[p_] <= 32) ++p_;
    if (p_ == n_) return 0;
    std::string run;
    while (p_ < n_ && data_[p_] > 32 && run.size() < 32) run += static_cast<char>(data_[p_++]);
    std::int64_t value = 0;
    if (!Convert(run, value)) {
      bad = Failed = true;
      return 0;
    }
    return static_cast<std::int32_t>(value);
  }

  char Char() { return p_ < n_ ? static_cast<char>(data_[p_++]) : 26; }

  // Returns false when the line had a bad number.
  bool EndLine() {
    while (p_ < n_) {
      if (data_[p_++] == 13) {
        if (p_ < n_ && data_[p_] == 10) ++p_;
        break;
      }
    }
    const bool ok = !Failed;
    Failed = false;
    return ok;
  }

 private:
  static bool Convert(const std::string& run, std::int64_t& value) {
    std::size_t i = 0;
    int base = 10;
    bool negative = false;
    if (run[0] == '$') {
      base = 16;
      i = 1;
    } else if (run[0] == '+' || run[0] == '-') {
      negative = run[0] == '-';
      i = 1;
    }
    if (i == run.size()) return false;
    value = 0;
    for (; i < run.size(); ++i) {
      const char c = run[i];
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (base == 16 && c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (base == 16 && c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      value = value * base + digit;
      if (value > (std::int64_t{1} << 31)) return false;
    }
    if (negative) value = -value;
    return value >= -(std::int64_t{1} << 31) && value < (std::int64_t{1} << 31);
  }

  const std::uint8_t* data_;
  std::size_t n_ = 0;
  std::size_t p_ = 0;
};

// The values by the rules, and the line (1 to 5) whose end raises, 0 if none.
// A field that held a bad number is left at `unset`.
int ReadModel(const std::uint8_t* data, std::size_t size, PrefsType& p) {
  ModelReader in(data, size);
  bool bad;
  auto number = [&](std::int32_t& into) {
    const std::int32_t v = in.Number(bad);
    if (!bad) into = v;
  };
  number(p.MainLeft);
  number(p.MainTop);
  if (!in.EndLine()) return 1;
  p.ChecklistFlag = in.Char();
  p.AbbrevFlag = in.Char();
  p.SaveFlag = in.Char();
  if (!in.EndLine()) return 2;
  int line = 3;
  for (WindowPlace* place : {&p.ChecklistPlace, &p.AbbrevPlace, &p.HelpPlace}) {
    std::int32_t width = place->Width, height = place->Height;
    number(place->Left);
    number(place->Top);
    number(width);
    number(height);
    place->Width = static_cast<std::uint16_t>(width);
    place->Height = static_cast<std::uint16_t>(height);
    if (!in.EndLine()) return line;
    ++line;
  }
  return 0;
}

std::string Show(const PrefsType& p) {
  auto place = [](const WindowPlace& w) {
    return std::to_string(w.Left) + " " + std::to_string(w.Top) + " " + std::to_string(w.Width) +
           " " + std::to_string(w.Height) + "\n";
  };
  return std::to_string(p.MainLeft) + " " + std::to_string(p.MainTop) + "\n" +
         std::to_string(p.ChecklistFlag) + " " + std::to_string(p.AbbrevFlag) + " " +
         std::to_string(p.SaveFlag) + "\n" + place(p.ChecklistPlace) + place(p.AbbrevPlace) +
         place(p.HelpPlace);
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  static MemoryFile file;
  const std::string& path = file.Hold(data, size);

  // Every field starts from a value no file gives, so that a field the
  // reader wrote and one it left alone are told apart.
  PrefsType start;
  start.MainLeft = start.MainTop = 12345;
  start.ChecklistFlag = start.AbbrevFlag = start.SaveFlag = 'x';
  for (WindowPlace* place : {&start.ChecklistPlace, &start.AbbrevPlace, &start.HelpPlace})
    *place = {12345, 12345, 12345, 12345};

  PrefsValues = start;
  bool raised = false;
  try {
    if (!TryReadPrefs(path)) Broken("an in-memory Prefs.ini did not open");
  } catch (const IoError& e) {
    if (e.Code() != kIoInvalidNumericInput) Broken("unexpected I/O error", e.what());
    raised = true;
  }

  PrefsType expected = start;
  const int failingLine = ReadModel(data, size, expected);
  if (raised != (failingLine != 0)) Broken("the error differs from the rules");
  // What a bad number leaves in its field is the reader's own affair; the
  // model leaves it unset, so compare the fields of the good lines only.
  PrefsType actual = PrefsValues;
  if (failingLine != 0) {
    // Blank out the failing line and everything after it on both sides.
    auto clearFrom = [&](PrefsType& p) {
      if (failingLine <= 1) p.MainLeft = p.MainTop = 0;
      if (failingLine <= 2) p.ChecklistFlag = p.AbbrevFlag = p.SaveFlag = 0;
      if (failingLine <= 3) p.ChecklistPlace = {};
      if (failingLine <= 4) p.AbbrevPlace = {};
      p.HelpPlace = {};
    };
    clearFrom(actual);
    clearFrom(expected);
  }
  if (!(actual == expected))
    Broken("the values differ from the rules", Show(actual) + "instead of\n" + Show(expected));
  return 0;
}
