// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows read the isotope table from: the working folder, beside
// periodic.txt, or else the installed program's data folder.
#pragma once

#include <string>

namespace pondera {

// The path to read; the working folder's when neither has the file, so
// that the reason names the file a user would put there.
std::string IsotopeFilePath();

}  // namespace pondera
