// SPDX-License-Identifier: GPL-3.0-or-later
// Where pondera-calc finds its element table when it is not given one: the
// working folder's periodic.txt, then the one in the user's Pondera folder
// (which the launcher keeps), then the one installed with the program. The
// installed table is found from where the running executable is, by the path
// from the install's program folder to its data folder, so an installed tree
// works under any prefix and still works after it has been moved.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pondera {

// The folder that holds the running executable, with symbolic links
// resolved, or an empty path when it cannot be found. The operating system
// is asked first; where it cannot tell, `argv0` is followed.
std::filesystem::path ExecutableFolder(const char* argv0);

// The folder of the executable that `argv0` names, the way a shell found it:
// a name with a folder in it from the working folder, a bare name through
// the folders of `search_path` (PATH's value). Empty when it names no file.
std::filesystem::path ExecutableFolderFromArgv0(std::string_view argv0,
                                                std::string_view search_path);

// The element table of an installation whose programs are in `bin_folder`.
std::filesystem::path InstalledTable(const std::filesystem::path& bin_folder);

// The table pondera-calc reads without --table. When none of the places has
// one, the plain "periodic.txt", so that reading it reports the missing file.
std::string DefaultTable(const char* argv0);

// The isotope table that goes with the element table at `element_table`:
// the isotopes.txt beside it, else the installed one. When neither is
// there, the one beside it, so that reading it reports the missing file.
std::string IsotopeTablePath(const std::string& element_table, const char* argv0);

}  // namespace pondera
