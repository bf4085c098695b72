// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checklistuncertainty.h"

#include "core/formula/uncertainty.h"
#include "ui/screentext.h"

#include <QListWidget>

namespace pondera {

namespace {

constexpr const char* kSection = "Checklist";
constexpr const char* kKey = "Uncertainty";

}  // namespace

ChecklistUncertainty::ChecklistUncertainty(QMenu& tools_menu, ChecklistWindow& checklist)
    : checklist_(checklist), action_(tools_menu.addAction("Show &uncertainty in checklist")) {
  action_->setObjectName("showUncertaintyAction");
  action_->setCheckable(true);
  // `triggered` comes only from the user's choice, not from setChecked(), so Restore() and Reset()
  // do not reach Toggle() through it.
  QObject::connect(action_, &QAction::triggered, action_, [this] { Toggle(); });
}

void ChecklistUncertainty::FollowFormula(const FormulaResult& result, const ElementTable& table,
                                         bool checklist_filled) {
  // Cleared before the early return, so that Toggle() cannot add the line of an earlier formula.
  line_.clear();
  if (!checklist_filled || !result.HasMolarMass()) return;
  // Kept even while the mark is off, so that Toggle() can add it later without evaluating the
  // formula again.
  line_ = UncertaintyLine(Uncertainty(result, table));
  if (action_->isChecked()) checklist_.line_list()->addItem(Utf8ToQString(line_));
}

// Runs after the action's mark has changed, and brings the list in step with it.
void ChecklistUncertainty::Toggle() {
  if (line_.empty()) return;
  QListWidget* list = checklist_.line_list();
  const QString line = Utf8ToQString(line_);
  // The line is looked for only at the end of the list, where FollowFormula() and Toggle() append
  // it.
  const bool shown = list->count() > 0 && list->item(list->count() - 1)->text() == line;
  if (action_->isChecked() && !shown) checklist_.line_list()->addItem(Utf8ToQString(line_));
  // takeItem() hands the item over to the caller, so it must be deleted here.
  if (!action_->isChecked() && shown) delete list->takeItem(list->count() - 1);
}

void ChecklistUncertainty::Restore(const ToolsSettings& settings) {
  const auto section = settings.find(kSection);
  if (section == settings.end()) return;
  const auto mark = section->second.find(kKey);
  // A value other than "1" clears the mark; a missing key leaves it as it was.
  if (mark != section->second.end()) action_->setChecked(mark->second == "1");
}

ToolsSettings ChecklistUncertainty::Kept(ToolsSettings settings) const {
  // Only a mark that is on is written: a user who never turns it on gets no
  // section of it.
  if (action_->isChecked()) {
    settings[kSection].insert_or_assign(kKey, std::string(1, '1'));
  } else if (const auto section = settings.find(kSection); section != settings.end()) {
    section->second.erase(kKey);
    if (section->second.empty()) settings.erase(section);
  }
  return settings;
}

void ChecklistUncertainty::Reset() {
  if (!action_->isChecked()) return;
  action_->setChecked(false);
  // setChecked() does not emit `triggered`, so the line is taken away by hand.
  Toggle();
}

}  // namespace pondera
