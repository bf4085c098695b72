// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prefsfile.h"

#include "app/safesave.h"
#include "core/table/fileerror.h"
#include "core/errors.h"
#include "ui/windowplaces.h"

#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

namespace pondera {

namespace {

// An integer is the run of characters above code 32, at most this long; the
// character after the 32nd starts the next run.
constexpr std::size_t kNumberRunLimit = 32;

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A signed 32-bit integer: an optional "+" or "-" and decimal digits, or "$"
// and hexadecimal digits. A hexadecimal value must fit as well: $80000000
// is rejected, not read as a negative number.
bool ParseInteger(std::string_view run, std::int32_t& value) {
  int base = 10;
  bool negative = false;
  std::size_t i = 0;
  if (!run.empty() && run[0] == '$') {
    base = 16;
    i = 1;
  } else if (!run.empty() && (run[0] == '+' || run[0] == '-')) {
    negative = run[0] == '-';
    i = 1;
  }
  if (i == run.size()) return false;
  const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
  std::int64_t magnitude = 0;
  for (; i < run.size(); ++i) {
    const int digit = DigitValue(run[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// The three reading primitives. A bad number is only noted; the check at the
// end of its line raises it, so the rest of that line is still read, and the
// error names the line the bad number stands on.
class PrefsReader {
 public:
  explicit PrefsReader(TextReader& file) : file_(file) {}

  // Skips codes up to 32 (line ends included, so a number may come from a
  // later line); the end of the data gives 0 without an error.
  std::int32_t ReadNumber() {
    if (!file_.SkipControlsAndBlanks()) return 0;
    std::int32_t value = 0;
    if (ParseInteger(file_.ReadRun(kNumberRunLimit), value)) return value;
    if (pending_ == 0) pending_line_ = file_.Line();
    pending_ = kIoInvalidNumericInput;
    return 0;
  }

  // Any character, CR and LF included; Ctrl-Z at the end of the data.
  char ReadChar() {
    const int c = file_.Peek();
    if (c < 0) return static_cast<char>(TextReader::kEndOfText);
    file_.Advance();
    return static_cast<char>(c);
  }

  // Skips up to and including the next CR, then one LF directly after it. A
  // lone LF is no line end in this file (the reader is opened so): a file
  // saved with LF line ends reads its first line and then nothing.
  void EndLine() {
    file_.SkipRestOfLine();
    file_.SkipLineEnd();
    if (pending_ != 0) {
      const int code = pending_;
      pending_ = 0;
      throw ErrorInFile<IoError>(IoError(code), {"", pending_line_});
    }
  }

 private:
  TextReader& file_;
  int pending_ = 0;
  int pending_line_ = 0;
};

void AppendNumbers(std::string& text, std::initializer_list<std::int32_t> numbers) {
  bool first = true;
  for (const std::int32_t n : numbers) {
    if (!first) text += ' ';
    text += std::to_string(n);
    first = false;
  }
  text += "\r\n";
}

std::string PrefsText(PrefsWindows& windows) {
  std::string text;
  AppendNumbers(text, {windows.Left(PrefsWindow::kMain), windows.Top(PrefsWindow::kMain)});
  for (const PrefsOption option :
       {PrefsOption::kChecklist, PrefsOption::kShowAbbreviations, PrefsOption::kSaveAtClose}) {
    text += windows.Checked(option) ? '1' : '0';
  }
  text += "\r\n";
  for (const PrefsWindow w :
       {PrefsWindow::kChecklist, PrefsWindow::kAbbreviations, PrefsWindow::kHelp}) {
    AppendNumbers(text, {windows.Left(w), windows.Top(w), windows.Width(w), windows.Height(w)});
  }
  return text;
}

}  // namespace

std::optional<Preferences> TryReadPrefs(const std::string& path) {
  TextReader file(TextReader::LineEnds::CarriageReturn);
  if (file.TryOpen(path) != 0) return std::nullopt;
  Preferences values;
  try {
    ReadPrefs(file, values);
  } catch (const IoError& error) {
    const FilePlace* place = PlaceOf(error);
    throw ErrorInFile<IoError>(error, {path, place != nullptr ? place->Line() : 0});
  }
  return values;
}

void ReadPrefs(TextReader& file, Preferences& values) {
  PrefsReader in(file);
  values.main_left = in.ReadNumber();
  values.main_top = in.ReadNumber();
  in.EndLine();
  // The three characters after the first line end are the options, whatever
  // they are; the rest of the line is skipped.
  values.checklist_flag = in.ReadChar();
  values.show_abbreviations_flag = in.ReadChar();
  values.save_at_close_flag = in.ReadChar();
  in.EndLine();
  for (WindowPlace* place :
       {&values.checklist_place, &values.abbreviations_place, &values.help_place}) {
    place->left = in.ReadNumber();
    place->top = in.ReadNumber();
    place->width = static_cast<std::uint16_t>(in.ReadNumber());
    place->height = static_cast<std::uint16_t>(in.ReadNumber());
    in.EndLine();
  }
  file.Close();
}

void ApplyPrefs(const Preferences& values, PrefsWindows& windows) {
  windows.SetTop(PrefsWindow::kMain, values.main_top);
  windows.SetLeft(PrefsWindow::kMain, values.main_left);
  windows.SetChecked(PrefsOption::kChecklist, values.checklist_flag == '1');
  windows.SetChecked(PrefsOption::kShowAbbreviations, values.show_abbreviations_flag == '1');
  windows.SetChecked(PrefsOption::kSaveAtClose, values.save_at_close_flag == '1');
  const struct {
    PrefsWindow window;
    const WindowPlace& place;
  } places[] = {
      {PrefsWindow::kChecklist, values.checklist_place},
      {PrefsWindow::kAbbreviations, values.abbreviations_place},
      {PrefsWindow::kHelp, values.help_place},
  };
  for (const auto& [window, place] : places) {
    windows.SetLeft(window, place.left);
    windows.SetTop(window, place.top);
    windows.SetWidth(window, place.width);
    windows.SetHeight(window, place.height);
  }
}

void SavePrefs(PrefsWindows& windows, const std::string& path) {
  SaveReplacing(path, PrefsText(windows));
}

void ResetPreferences(PrefsWindows& windows) {
  const DefaultPlaces& places = kDefaultPlaces;
  windows.SetLeft(PrefsWindow::kMain, places.main.left);
  windows.SetTop(PrefsWindow::kMain, places.main.reset_top);
  windows.SetChecked(PrefsOption::kChecklist, true);
  windows.SetChecked(PrefsOption::kShowAbbreviations, false);
  windows.SetChecked(PrefsOption::kSaveAtClose, true);
  const struct {
    PrefsWindow window;
    const DefaultPlace& place;
  } secondary[] = {
      {PrefsWindow::kChecklist, places.checklist},
      {PrefsWindow::kAbbreviations, places.abbreviations},
      {PrefsWindow::kHelp, places.help},
  };
  for (const auto& [window, place] : secondary) {
    windows.SetLeft(window, place.left);
    windows.SetTop(window, place.reset_top);
    windows.SetWidth(window, place.OuterWidth());
    windows.SetHeight(window, place.OuterHeight());
  }
}

}  // namespace pondera
