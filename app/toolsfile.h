// SPDX-License-Identifier: GPL-3.0-or-later
// "Tools.ini", beside Prefs.ini: what the windows of the Tools menu keep
// between runs (ui/toolsettings.h). Prefs.ini stays as it always was; the
// tool windows keep their state here instead.
//
// The file is UTF-8 text in sections, written with CR LF line ends:
//
//   [Masses]
//   Adduct=[M+H]+
//   Place=338 262 488 368
//   Shown=1
//
// It is read leniently: a missing, unreadable or damaged file, or a line
// that makes no sense, never stops the start; what cannot be read is left
// at its default.
#pragma once

#include "ui/toolsettings.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pondera {

constexpr const char* kToolsFileName = "Tools.ini";

// A Tools.ini larger than this is no file of ours: it is not read, and the
// tools keep their defaults (a few entries per window take some hundred
// bytes).
constexpr std::size_t kToolsFileLimit = 1 << 20;

// The settings the text of a Tools.ini holds. Lines end at CR, LF or CR LF
// (files edited on any system load) and the text at a Ctrl-Z; blanks around
// keys, texts and section names are dropped. Empty lines, comments (";" or
// "#" first), lines outside a section and lines that are neither "[name]"
// nor "key=text" are passed over; of a key given twice, the last counts.
ToolsSettings ReadToolsText(std::string_view text);

// The settings in the file `path`; empty settings when it is missing, no
// regular file, cannot be read, or is larger than kToolsFileLimit. Never
// raises.
ToolsSettings ReadToolsFile(const std::string& path = kToolsFileName);

// The text ReadToolsText reads back as `settings`: sections and keys in
// order, a line break inside a text written as a blank.
std::string ToolsText(const ToolsSettings& settings);

// Saves `settings` as `path` with Prefs.ini's safe save (app/safesave.h);
// raises IoError as that does.
void SaveToolsFile(const ToolsSettings& settings, const std::string& path = kToolsFileName);

}  // namespace pondera
