// SPDX-License-Identifier: GPL-3.0-or-later
// What Tools.ini keeps of the windows of the Tools menu: one section per
// window, named as the window names it ("Masses"), holding texts by key.
// Each window has "Place" (Left, Top, outer Width and Height, as Prefs.ini
// counts them) and "Shown" ("1" or "0"), and adds its own last entries.
// Plain values without Qt, so that the file's reader and writer need no
// display.
#pragma once

#include <map>
#include <string>

namespace pondera {

// Key to text, UTF-8; a text holds no line break.
using ToolEntries = std::map<std::string, std::string>;
// Section name to its entries. Sections of windows this build does not
// have are kept as they were read and written back.
using ToolsSettings = std::map<std::string, ToolEntries>;

}  // namespace pondera
