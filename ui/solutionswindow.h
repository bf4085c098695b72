// SPDX-License-Identifier: GPL-3.0-or-later
// The Solutions window of the Tools menu: what to weigh or pipette for a
// solution of the formula after Enter. Four parts, each computed as its
// fields are typed in: the mass to weigh for a concentration and a final
// volume, the concentration a weighed mass makes, a liquid stock's
// molarity from its %w/w and density and the volume of it for a target,
// and a dilution by C1 V1 = C2 V2. A purity at the top counts for both
// weighings. For a hydrate (CuSO4·5H2O) the weighings show the hydrate's
// figure and the anhydrous salt's side by side. Every field takes a number
// with its unit; a text that does not fit says why on a line under that
// field, what a part as a whole lacks (the formula, a dilution that cannot
// reach its target) on a line under the part, and the results are
// selectable and copied as lines by Copy.
#pragma once

#include "ui/toolwindows.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/commands/solutions.h"

namespace pondera {

class SolutionsWindow : public ToolWindow {
 public:
  // The entry fields, each kept in Tools.ini under its key.
  enum class Entry {
    kPurity,
    kConcentration,
    kFinalVolume,
    kMassWeighed,
    kMadeVolume,
    kMassFraction,
    kDensity,
    kStockTarget,
    kStockTargetVolume,
    kDilutionStock,
    kDilutionTarget,
    kDilutionVolume,
  };
  static constexpr std::size_t kEntryCount = 12;

  // The four parts, each with its own message line.
  enum class Part { kWeigh, kMade, kStock, kDilution };
  static constexpr std::size_t kPartCount = 4;

  SolutionsWindow();

  void FollowFormula(const EnteredFormula& formula) override;
  void RestoreEntries(const ToolEntries& entries) override;
  void KeepEntries(ToolEntries& entries) const override;

  QLineEdit* entry(Entry which) const { return entries_[static_cast<std::size_t>(which)]; }
  // The line under a field that says why its text cannot be used.
  QLabel* field_message(Entry which) const {
    return field_messages_[static_cast<std::size_t>(which)];
  }
  // The line under a part that says what it lacks as a whole.
  QLabel* message(Part part) const { return messages_[static_cast<std::size_t>(part)]; }
  QLabel* formula_label() const { return formula_label_; }
  // The weighings for the formula as typed and, for a hydrate, for the
  // anhydrous salt beside it (hidden otherwise).
  QLabel* mass_label() const { return mass_label_; }
  QLabel* anhydrous_mass_label() const { return anhydrous_mass_label_; }
  QLabel* made_label() const { return made_label_; }
  QLabel* anhydrous_made_label() const { return anhydrous_made_label_; }
  QLabel* molarity_label() const { return molarity_label_; }
  QLabel* stock_volume_label() const { return stock_volume_label_; }
  QLabel* dilution_label() const { return dilution_label_; }
  QPushButton* copy_button() const { return copy_button_; }
  // The results as Copy puts them on the clipboard, one line a result.
  QString ResultsText() const;

 private:
  // What the parts need of the formula: its molar mass and, for a hydrate,
  // the anhydrous salt's.
  struct Substance {
    std::string text;  // as typed, empty before the first Enter
    std::optional<StoredReal> molar_mass;
    std::optional<StoredReal> anhydrous_molar_mass;
    std::string anhydrous_text;
    std::string reason;  // why there is no molar mass
  };

  QWidget* BuildWeighing(QWidget* parent);
  QWidget* BuildStock(QWidget* parent);
  QWidget* BuildDilution(QWidget* parent);
  // A row of `form`: the caption, with its access key, and the field with
  // its message line under it.
  void AddEntry(QFormLayout& form, Entry which, const char* caption, const char* example);
  // The part's message line; `what` tells a screen reader what it says.
  QLabel* AddMessage(Part part, QWidget* parent, const char* what);

  void Recompute();
  void ComputeWeigh();
  void ComputeMade();
  void ComputeStock();
  void ComputeDilution();
  // Reads every field into readings_ and says at each one that cannot be
  // used why.
  void ReadFields();
  void SayAtField(Entry which, const std::string& error);
  // Whether the fields a part needs can all be used: none is wrong and only
  // the purity may be empty.
  bool Ready(std::initializer_list<Entry> which) const;
  const BenchReading& Reading(Entry which) const {
    return readings_[static_cast<std::size_t>(which)];
  }
  bool NeedMolarMass(Part part);
  // Shows `text` on the part's message line.
  void Say(Part part, const QString& text);
  StoredReal Purity() const;

  std::array<QLineEdit*, kEntryCount> entries_{};
  std::array<QLabel*, kEntryCount> field_messages_{};
  std::array<BenchReading, kEntryCount> readings_{};
  std::array<QLabel*, kPartCount> messages_{};
  QLabel* formula_label_;
  QLabel* mass_label_;
  QLabel* anhydrous_mass_label_;
  QLabel* made_label_;
  QLabel* anhydrous_made_label_;
  QLabel* molarity_label_;
  QLabel* stock_volume_label_;
  QLabel* dilution_label_;
  QPushButton* copy_button_;
  Substance substance_;
};

}  // namespace pondera
