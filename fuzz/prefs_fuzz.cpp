// SPDX-License-Identifier: GPL-3.0-or-later
// ReadPrefs over arbitrary bytes, checked against the three reading
// primitives of the preferences file written out over memory: the same
// values, and "Invalid numeric input" on the same line.
#include <cstdint>
#include <string>

#include "app/prefsfile.h"
#include "core/errors.h"
#include "fuzz/support.h"

namespace pondera {
namespace {

class ModelReader {
 public:
  ModelReader(const std::uint8_t* data, std::size_t size) : data_(data) {
    while (n_ < size && data[n_] != 26) ++n_;
  }

  bool failed = false;  // a number on the current line was bad

  std::int32_t Number(bool& bad) {
    bad = false;
    while (p_ < n_ && data_[p_] <= 32) ++p_;
    if (p_ == n_) return 0;
    std::string run;
    while (p_ < n_ && data_[p_] > 32 && run.size() < 32) run += static_cast<char>(data_[p_++]);
    std::int64_t value = 0;
    if (!Convert(run, value)) {
      bad = failed = true;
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
    const bool ok = !failed;
    failed = false;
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
int ReadModel(const std::uint8_t* data, std::size_t size, Preferences& p) {
  ModelReader in(data, size);
  bool bad;
  auto number = [&](std::int32_t& into) {
    const std::int32_t v = in.Number(bad);
    if (!bad) into = v;
  };
  number(p.main_left);
  number(p.main_top);
  if (!in.EndLine()) return 1;
  p.checklist_flag = in.Char();
  p.show_abbreviations_flag = in.Char();
  p.save_at_close_flag = in.Char();
  if (!in.EndLine()) return 2;
  int line = 3;
  for (WindowPlace* place : {&p.checklist_place, &p.abbreviations_place, &p.help_place}) {
    std::int32_t width = place->width, height = place->height;
    number(place->left);
    number(place->top);
    number(width);
    number(height);
    place->width = static_cast<std::uint16_t>(width);
    place->height = static_cast<std::uint16_t>(height);
    if (!in.EndLine()) return line;
    ++line;
  }
  return 0;
}

std::string Show(const Preferences& p) {
  auto place = [](const WindowPlace& w) {
    return std::to_string(w.left) + " " + std::to_string(w.top) + " " + std::to_string(w.width) +
           " " + std::to_string(w.height) + "\n";
  };
  return std::to_string(p.main_left) + " " + std::to_string(p.main_top) + "\n" +
         std::to_string(p.checklist_flag) + " " + std::to_string(p.show_abbreviations_flag) + " " +
         std::to_string(p.save_at_close_flag) + "\n" + place(p.checklist_place) +
         place(p.abbreviations_place) + place(p.help_place);
}

}  // namespace
}  // namespace pondera

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pondera;
  static MemoryFile memory;
  const std::string& path = memory.Hold(data, size);

  // Every field starts from a value no file gives, so that a field the
  // reader wrote and one it left alone are told apart.
  Preferences start;
  start.main_left = start.main_top = 12345;
  start.checklist_flag = start.show_abbreviations_flag = start.save_at_close_flag = 'x';
  for (WindowPlace* place : {&start.checklist_place, &start.abbreviations_place, &start.help_place})
    *place = {12345, 12345, 12345, 12345};

  Preferences actual = start;
  bool raised = false;
  TextReader file(TextReader::LineEnds::CarriageReturn);
  if (file.TryOpen(path) != 0) Broken("an in-memory Prefs.ini did not open");
  try {
    ReadPrefs(file, actual);
  } catch (const IoError& e) {
    if (e.Code() != kIoInvalidNumericInput) Broken("unexpected I/O error", e.what());
    raised = true;
  }

  Preferences expected = start;
  const int failing_line = ReadModel(data, size, expected);
  if (raised != (failing_line != 0)) Broken("the error differs from the rules");
  // What a bad number leaves in its field is the reader's own affair; the
  // model leaves it unset, so compare the fields of the good lines only.
  if (failing_line != 0) {
    // Blank out the failing line and everything after it on both sides.
    auto clear_from = [&](Preferences& p) {
      if (failing_line <= 1) p.main_left = p.main_top = 0;
      if (failing_line <= 2)
        p.checklist_flag = p.show_abbreviations_flag = p.save_at_close_flag = 0;
      if (failing_line <= 3) p.checklist_place = {};
      if (failing_line <= 4) p.abbreviations_place = {};
      p.help_place = {};
    };
    clear_from(actual);
    clear_from(expected);
  }
  if (!(actual == expected))
    Broken("the values differ from the rules", Show(actual) + "instead of\n" + Show(expected));
  return 0;
}
