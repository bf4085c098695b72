// SPDX-License-Identifier: GPL-3.0-or-later
// The Masses window of the Tools menu: for the formula after Enter, its
// monoisotopic, nominal, most abundant and average masses, the m/z of the
// ion chosen (the formula's own charge or an adduct such as [M+H]+), and its
// isotope pattern drawn as a stick plot beside the same peaks as text. The
// peak list is tab-separated lines of m/z and relative intensity; it is
// what Copy puts on the clipboard and what a screen reader reads. Where a
// number cannot be had (no isotope table, a row without known atoms), the
// window says why in place of the numbers.
#pragma once

#include "core/table/isotopetable.h"
#include "ui/massesreport.h"
#include "ui/patternplot.h"
#include "ui/toolwindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <optional>
#include <string>

namespace pondera {

class MassesWindow : public ToolWindow {
 public:
  MassesWindow();

  void FollowFormula(const EnteredFormula& formula) override;
  void RestoreEntries(const ToolEntries& entries) override;
  void KeepEntries(ToolEntries& entries) const override;

  // Shows `report` in place of what was shown.
  void ShowReport(const MassesReport& report);
  // The peak list's text, as Copy puts it on the clipboard: a heading line,
  // then one line per peak, m/z and relative intensity a tab apart.
  QString PeakListText() const { return peak_list_->toPlainText(); }

  QLabel* formula_label() const { return formula_label_; }
  QLabel* monoisotopic_label() const { return monoisotopic_label_; }
  QLabel* nominal_label() const { return nominal_label_; }
  QLabel* most_abundant_label() const { return most_abundant_label_; }
  QLabel* average_label() const { return average_label_; }
  QLabel* reason_label() const { return reason_label_; }
  QComboBox* ion_chooser() const { return ion_chooser_; }
  QLabel* mz_label() const { return mz_label_; }
  QComboBox* resolution_chooser() const { return resolution_chooser_; }
  PatternPlot* pattern_plot() const { return pattern_plot_; }
  QLabel* pattern_note_label() const { return pattern_note_label_; }
  QPlainTextEdit* peak_list() const { return peak_list_; }
  QPushButton* copy_button() const { return copy_button_; }

 protected:
  // A hidden window only notes the formula; it computes when shown.
  void showEvent(QShowEvent* event) override;

 private:
  void Recompute();

  QLabel* formula_label_;
  QLabel* monoisotopic_label_;
  QLabel* nominal_label_;
  QLabel* most_abundant_label_;
  QLabel* average_label_;
  QLabel* reason_label_;
  QComboBox* ion_chooser_;
  QLabel* mz_label_;
  QComboBox* resolution_chooser_;
  PatternPlot* pattern_plot_;
  QLabel* pattern_note_label_;
  QPlainTextEdit* peak_list_;
  QPushButton* copy_button_;

  // The formula last entered, as typed, its result and the main window's
  // table it was read with (which lives as long as the program).
  std::string formula_;
  std::optional<FormulaResult> result_;
  const ElementTable* table_ = nullptr;
  // Read when the window first shows a formula, so that a user who never
  // opens it never waits for it.
  std::optional<IsotopeTable> isotopes_;
};

}  // namespace pondera
