// Fields and a checklist held in memory behind the commands' window
// interface: for running the commands without windows (the batch tool, the
// benchmarks, the fuzz targets and tests that look at end states only).
#pragma once

#include <string>
#include <vector>

#include "core/commands.h"

namespace pondera {

class MemoryWindows : public WindowAccess {
 public:
  std::string Fields[4];  // Edit1 to Edit4
  std::vector<std::string> Lines;
  bool Checklist = true;

  std::string& At(Field field) { return Fields[static_cast<int>(field)]; }

  std::string Text(Field field) override { return At(field); }
  void SetText(Field field, const std::string& text) override { At(field) = text; }
  void Clear(Field field) override { At(field).clear(); }
  void SelectAll(Field) override {}
  void SetFocus(Field) override {}
  void FocusMainWindow() override {}
  bool ChecklistChecked() override { return Checklist; }
  void ShowChecklist() override {}
  void ClearChecklist() override { Lines.clear(); }
  void AddChecklistLine(const std::string& line) override { Lines.push_back(line); }
};

}  // namespace pondera
