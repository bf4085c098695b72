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

#include "ui/patternplot.h"
#include "ui/toolwindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include <string>
#include <vector>

namespace pondera {

// What the window shows for a formula and an ion, as texts the program's
// number writers made.
struct MassesReport {
  QString formula;  // as typed; empty before the first Enter
  // With their units; empty where there is none.
  QString monoisotopic;
  QString nominal;
  QString most_abundant;
  QString average;
  // Why there are no exact masses (no isotope table, a row without known
  // atoms, ERROR!); empty when they are there.
  QString reason;
  // The ion's m/z, or why there is none.
  QString mz;
  QString mz_reason;
  // The pattern: its peaks for the plot, and the same as the peak list's
  // lines ("195.087652\t100.00"), or why there is none.
  std::vector<PlotPeak> peaks;
  QStringList peak_lines;
  QString pattern_reason;
};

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
  PatternPlot* pattern_plot() const { return pattern_plot_; }
  QPlainTextEdit* peak_list() const { return peak_list_; }
  QPushButton* copy_button() const { return copy_button_; }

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
  PatternPlot* pattern_plot_;
  QPlainTextEdit* peak_list_;
  QPushButton* copy_button_;

  // The formula last entered, as typed, and its g/mol text; the table it
  // was read with is the main window's.
  std::string formula_;
  std::string average_text_;
};

}  // namespace pondera
