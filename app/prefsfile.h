// The preferences file "Prefs.ini": the values read from it at start-up
// (PrefsValues), the reader, the step that hands those values to the windows
// and menu marks, the writer that runs at close, and the fixed values of
// "&Reset prefs". The windows are reached through PrefsWindows only, so none
// of this needs a display.
//
// The file is five lines of 8-bit text, each ended by CR LF: the main
// window's Left and Top; the three option characters ("1" on, "0" off); then
// Left, Top, Width and Height of the checklist, abbreviations and help
// windows. Numbers are plain decimal, one blank apart.
#pragma once

#include <cstdint>
#include <string>

#include "core/textfile.h"

namespace pondera {

constexpr const char* PrefsFileName = "Prefs.ini";

struct WindowPlace {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::uint16_t Width = 0;  // reduced modulo 65536: -1 in the file is 65535
  std::uint16_t Height = 0;

  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

struct PrefsType {
  std::int32_t MainLeft = 0;
  std::int32_t MainTop = 0;
  // Option characters as read: "1" means on, any other character off. Code
  // 26 stands for the end of the file.
  char ChecklistFlag = 0;
  char AbbrevFlag = 0;
  char SaveFlag = 0;
  WindowPlace ChecklistPlace;  // Form2
  WindowPlace AbbrevPlace;     // Form3
  WindowPlace HelpPlace;       // Form4

  friend bool operator==(const PrefsType&, const PrefsType&) = default;
};

// What ReadPrefs read, kept until the end of start-up. Assign PrefsType{} to
// start from a known state.
extern PrefsType PrefsValues;

enum class WindowId { Form1, Form2, Form3, Form4 };  // main, checklist, abbreviations, help
enum class OptionMark { Checklist1, Showabbrieviations1, SavePrefs1 };

// The window operations the preferences need. Each setter moves, resizes or
// re-marks at once, so the order of the calls is visible to the user (and a
// resize of Form2 or Form3 runs its resize rule). Width and Height are the
// outer sizes, frame and caption included.
class PrefsWindows {
 public:
  virtual ~PrefsWindows() = default;
  virtual std::int32_t Left(WindowId window) = 0;
  virtual std::int32_t Top(WindowId window) = 0;
  virtual std::int32_t Width(WindowId window) = 0;
  virtual std::int32_t Height(WindowId window) = 0;
  virtual void SetLeft(WindowId window, std::int32_t value) = 0;
  virtual void SetTop(WindowId window, std::int32_t value) = 0;
  virtual void SetWidth(WindowId window, std::int32_t value) = 0;
  virtual void SetHeight(WindowId window, std::int32_t value) = 0;
  virtual bool Checked(OptionMark mark) = 0;
  virtual void SetChecked(OptionMark mark, bool checked) = 0;
};

// Start-up's read: tries to open `path` without raising. When it cannot be
// opened (missing, a folder, not readable), sets PrefsValues.AbbrevFlag to
// "0" and returns false; otherwise runs ReadPrefs and returns true. Raises
// what ReadPrefs raises.
bool TryReadPrefs(const std::string& path = PrefsFileName);

// Reads an opened preferences file into PrefsValues, field by field, and
// closes it. A run that is no number raises IoError 106 once the line it
// stands on has been read to its end; the fields read until then keep their
// new values. A short or empty file is no error: what is missing reads as 0,
// and an option character as code 26.
void ReadPrefs(TextReader& file);

// Hands PrefsValues to the windows and marks: Form1 Top then Left; the three
// marks; then Left, Top, Width, Height of Form2, Form3 and Form4. Shows and
// hides nothing.
void ApplyPrefs(PrefsWindows& windows);

// Writes the windows' current places and the marks to `path`. The text goes
// to a new file beside it that then replaces it, so a failure leaves the old
// file as it was; it raises IoError ("File access denied", "Disk full", ...).
// A write-protected old file counts as a failure, although the folder would
// let it be replaced.
void SavePrefs(PrefsWindows& windows, const std::string& path = PrefsFileName);

// What "&Reset prefs" does: sets the fixed places and marks, in order, and
// nothing else; it writes no file and shows or hides no window.
void ResetPrefs(PrefsWindows& windows);

}  // namespace pondera
