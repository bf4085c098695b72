// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of the Tools menu (Masses, Solutions) and the set of them the
// main window keeps.
//
// A tool window derives from ToolWindow and describes itself with a
// ToolDescription: its section in Tools.ini, its Tools menu item, its help
// page and its first place. The main window creates it after the checklist,
// abbreviations and help windows and adds it to its ToolWindows; from then on
//   - the Tools menu item shows it and brings it to the front,
//   - Esc closes it (it is hidden, as the other windows are), F1 shows its
//     help page,
//   - Enter in the formula field calls FollowFormula,
//   - start-up puts it where Tools.ini says and shows it again when it was
//     shown at the last close; at close its place, whether it is shown and
//     its own entries (KeepEntries) go back to Tools.ini,
//   - Options > Reset prefs puts it back at its first place.
// Adding a window:
//
//   class SolutionsWindow : public ToolWindow {
//    public:
//     SolutionsWindow() : ToolWindow(kSolutionsDescription) {
//       ... contents ...
//       TakeFirstPlace();
//     }
//     void FollowFormula(const EnteredFormula& formula) override;
//     void RestoreEntries(const ToolEntries& entries) override;
//     void KeepEntries(ToolEntries& entries) const override;
//   };
//   // in MainWindow::AddToolWindows:
//   solutions_window_ = std::make_unique<SolutionsWindow>();
//   tool_windows_->Add(*solutions_window_);
#pragma once

#include "core/formula/formula.h"
#include "core/table/elementtable.h"
#include "ui/toolsettings.h"
#include "ui/windowframe.h"
#include "ui/windowplaces.h"

#include <QMainWindow>

#include <string>
#include <string_view>
#include <vector>

class QMenu;

namespace pondera {

class HelpWindow;

struct ToolDescription {
  // Its section in Tools.ini and the window's object name: "Masses".
  const char* section;
  // Its window title and Tools menu item: "Masses", "&Masses".
  const char* title;
  const char* menu_caption;
  // Its help page: the help window's title on it, and its paragraphs (an
  // empty one is an empty line), short enough for the help window.
  const char* help_title;
  std::vector<std::string> help_paragraphs;
  // Where it opens the first time and after Reset prefs (the same top for
  // both), and the frame its outer size is counted with.
  DefaultPlace place;
};

// The formula after Enter in the formula field, as the g/mol field got it.
struct EnteredFormula {
  const std::string& text;  // UTF-8, as typed
  const ElementTable& table;
  const FormulaResult& result;
};

class ToolWindow : public QMainWindow {
 public:
  explicit ToolWindow(ToolDescription description);

  const ToolDescription& description() const { return description_; }
  WindowFrame& frame() { return frame_; }
  // Whether it has been shown since the program started.
  bool WasShown() const { return was_shown_; }

  virtual void FollowFormula(const EnteredFormula& formula) { (void)formula; }
  // Its own entries from its section of Tools.ini, at start-up, before it
  // is shown; what is missing or does not make sense keeps its default.
  virtual void RestoreEntries(const ToolEntries& entries) { (void)entries; }
  // Adds its own entries to its section, at close.
  virtual void KeepEntries(ToolEntries& entries) const { (void)entries; }

 protected:
  // Puts the window at its first place; called once its contents exist.
  void TakeFirstPlace();
  void showEvent(QShowEvent* event) override;

 private:
  ToolDescription description_;
  WindowFrame frame_;
  bool was_shown_ = false;
};

class ToolWindows {
 public:
  // The items go into `menu`; the help pages into `help`.
  ToolWindows(QMenu& menu, HelpWindow& help);

  // Adds `window`, which must outlive this set: its menu item, its help
  // page and F1.
  void Add(ToolWindow& window);

  const std::vector<ToolWindow*>& windows() const { return windows_; }
  ToolWindow* Find(std::string_view section) const;

  void FollowFormula(const EnteredFormula& formula);

  // Places and entries from `settings`; shows nothing.
  void Restore(const ToolsSettings& settings);
  // Shows those that `settings` says were shown at the last close.
  void ShowKeptShown(const ToolsSettings& settings);
  // `settings` with each window's section replaced by its state now; the
  // sections of other windows stay.
  ToolsSettings Kept(ToolsSettings settings) const;
  // Whether any has been shown in this run.
  bool AnyShown() const;
  // Reset prefs: every window at its first place; shows and hides nothing.
  void ResetPlaces();
  // Moves each shown window where it can be reached.
  void KeepShownWindowsInReach();
  void HideAll();

 private:
  QMenu& menu_;
  HelpWindow& help_;
  std::vector<ToolWindow*> windows_;
};

}  // namespace pondera
