// Helpers shared by the core tests: a temporary folder that is removed
// afterwards, and a small element table like the ones in the examples.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/elementtable.h"

namespace pondera {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pondera-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temp folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    return file.string();
  }

 private:
  std::filesystem::path path_;
};

// Entries 1 to 6: H 1.0 (Hydrogen), C 12.0, O 16.0 (Oxygen), S 32.0
// (Sulfur), Ca 40.0, Cu 63.5 (Copper); one-letter symbols with their
// blank, names with their leading blank, as the file reader stores them.
inline void UseExampleTable() {
  ResetElements();
  struct Row {
    const char* symbol;
    Extended weight;
    const char* name;
  } rows[] = {{"H ", 1, " Hydrogen"}, {"C ", 12, " Carbon"},
              {"O ", 16, " Oxygen"},  {"S ", 32, " Sulfur"},
              {"Ca", 40, " Calcium"}, {"Cu", DecimalConstant("63.5"), " Copper"}};
  int i = 1;
  for (const Row& r : rows) {
    Elements[i].Symbol = r.symbol;
    Elements[i].Weight = StoredReal(r.weight);
    Elements[i].Name = r.name;
    ++i;
  }
  ElementCount = 6;
}

}  // namespace pondera
