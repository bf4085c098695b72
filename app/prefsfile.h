// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file "Prefs.ini": the values read from it at start-up,
// the reader, the step that hands those values to the windows and option
// marks, the writer that runs at close, and the fixed values of "&Reset
// prefs". The windows are reached through PrefsWindows only, so none of this
// needs a display.
//
// The file is five lines of 8-bit text, each ended by CR LF: the main
// window's Left and Top; the three option characters ("1" on, "0" off); then
// Left, Top, Width and Height of the checklist, abbreviations and help
// windows. Numbers are plain decimal, one blank apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/table/textfile.h"

namespace pondera {

constexpr const char* kPrefsFileName = "Prefs.ini";

struct WindowPlace {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint16_t width = 0;  // reduced modulo 65536: -1 in the file is 65535
  std::uint16_t height = 0;

  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// What Prefs.ini holds, as read.
struct Preferences {
  std::int32_t main_left = 0;
  std::int32_t main_top = 0;
  // Option characters as read: "1" means on, any other character off. Code
  // 26 stands for the end of the file.
  char checklist_flag = 0;
  char show_abbreviations_flag = 0;
  char save_at_close_flag = 0;
  WindowPlace checklist_place;
  WindowPlace abbreviations_place;
  WindowPlace help_place;

  friend bool operator==(const Preferences&, const Preferences&) = default;
};

enum class PrefsWindow { kMain, kChecklist, kAbbreviations, kHelp };
enum class PrefsOption { kChecklist, kShowAbbreviations, kSaveAtClose };

// The window operations the preferences need. Each setter moves, resizes or
// re-marks at once, so the order of the calls is visible to the user. Width
// and Height are the outer sizes, frame and caption included.
class PrefsWindows {
 public:
  virtual ~PrefsWindows() = default;
  virtual std::int32_t Left(PrefsWindow window) = 0;
  virtual std::int32_t Top(PrefsWindow window) = 0;
  virtual std::int32_t Width(PrefsWindow window) = 0;
  virtual std::int32_t Height(PrefsWindow window) = 0;
  virtual void SetLeft(PrefsWindow window, std::int32_t value) = 0;
  virtual void SetTop(PrefsWindow window, std::int32_t value) = 0;
  virtual void SetWidth(PrefsWindow window, std::int32_t value) = 0;
  virtual void SetHeight(PrefsWindow window, std::int32_t value) = 0;
  virtual bool Checked(PrefsOption option) = 0;
  virtual void SetChecked(PrefsOption option, bool checked) = 0;
};

// Start-up's read: opens `path` without raising and reads it. Gives nothing
// when it cannot be opened (missing, a folder, not readable); raises what
// ReadPrefs raises, with `path` as the error's file (core/table/fileerror.h).
std::optional<Preferences> TryReadPrefs(const std::string& path = kPrefsFileName);

// Reads an opened preferences file into `values`, field by field, and closes
// it; `file` reads with LineEnds::CarriageReturn, since a lone line feed
// ends no line in Prefs.ini. A run that is no number raises IoError 106 once the line it stands on
// has been read to its end; the fields read until then keep their new
// values. The error tells that line (of the first bad run, counted as an
// editor counts lines: CR, LF and CR LF each end one) and no path. A short
// or empty file is no error: what is missing reads as 0, and an option
// character as code 26.
void ReadPrefs(TextReader& file, Preferences& values);

// Hands the values to the windows and marks: the main window's Top then
// Left; the three marks; then Left, Top, Width, Height of the checklist,
// abbreviations and help windows. Shows and hides nothing.
void ApplyPrefs(const Preferences& values, PrefsWindows& windows);

// Writes the windows' current places and the marks to `path`. The text goes
// to a new file beside it that then replaces it, so a failure leaves the old
// file as it was; it raises IoError ("File access denied", "Disk full", ...)
// that names the file it meant to write. A write-protected old file counts
// as a failure, although the folder would let it be replaced, and so does
// one that is no regular file (a device, a FIFO, a folder), which is left as
// it is. The new files of earlier saves, killed before theirs could replace
// the old file, are removed first.
void SavePrefs(PrefsWindows& windows, const std::string& path = kPrefsFileName);

// What "&Reset prefs" does: puts the windows at their reset places
// (kDefaultPlaces in ui/windowplaces.h) and sets the fixed marks, in order,
// and nothing else; it writes no file and shows or hides no window.
void ResetPreferences(PrefsWindows& windows);

}  // namespace pondera
