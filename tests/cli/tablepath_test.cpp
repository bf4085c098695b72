// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program's own folder from argv[0], the way used where the
// operating system cannot be asked. (The installed programs are run from
// moved and linked trees by the install tests.)
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/tablepath.h"
#include "tests/support/tempfolder.h"

namespace pondera {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kPathListSeparator = ";";
#else
constexpr const char* kPathListSeparator = ":";
#endif

TEST(TablePathTest, ExecutableFolderFromArgv0) {
  TempFolder folder;
  const fs::path root = fs::canonical(folder.Path());
  fs::create_directories(root / "bin");
  fs::create_directories(root / "links");
  fs::create_directories(root / "empty");
  folder.Write("bin/pondera-calc", "#!/bin/sh\n");
  const std::string bin = (root / "bin").string();
  const std::string links = (root / "links").string();
  const std::string empty = (root / "empty").string();

  struct Case {
    const char* what;
    std::string argv0;
    std::string search_path;
    fs::path expected;
  };
  std::vector<Case> cases = {
      {"absolute path", bin + "/pondera-calc", "", root / "bin"},
      {"path with a dot-dot", empty + "/../bin/pondera-calc", "", root / "bin"},
      {"bare name in a later PATH folder", "pondera-calc", empty + kPathListSeparator + bin,
       root / "bin"},
      {"bare name on no PATH folder", "pondera-calc", empty + kPathListSeparator + empty,
       fs::path()},
      {"path to no file", empty + "/pondera-calc", bin, fs::path()},
      {"a folder, not a program", bin, "", fs::path()},
      {"no argv[0]", "", bin, fs::path()},
  };
#ifndef _WIN32
  // Where a program is reached through a link (as in ~/bin), the table is
  // beside the program itself.
  fs::create_symlink(root / "bin/pondera-calc", root / "links/pondera-calc");
  cases.push_back({"path through a link", links + "/pondera-calc", "", root / "bin"});
  cases.push_back({"bare name through a linked PATH folder", "pondera-calc", links, root / "bin"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExecutableFolderFromArgv0(c.argv0, c.search_path), c.expected);
  }
}

}  // namespace
}  // namespace pondera
