// SPDX-License-Identifier: GPL-3.0-or-later
// What the Masses window shows for a formula and an ion, computed by the
// core's exact-mass functions and written by the program's number writers:
// the four masses with their units, the ion's m/z and the isotope pattern,
// or for each the reason it is missing, as a sentence.
#pragma once

#include "core/formula/formula.h"
#include "core/table/elementtable.h"
#include "core/table/isotopetable.h"
#include "ui/patternplot.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace pondera {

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
  // Said under the plot when the pattern is coarser than asked for.
  QString pattern_note;
};

// The chooser's item for the formula's own charge, as written.
inline constexpr const char* kIonAsWritten = "M (as written)";

struct MassesQuestion {
  const std::string& formula;  // UTF-8, as typed
  const FormulaResult& result;
  const ElementTable& table;
  const IsotopeTable& isotopes;
  const std::string& ion;  // kIonAsWritten, or an adduct such as "[M+H]+"
  // The pattern's peaks merged to unit mass (0) or to this m/dm.
  int resolving_power = 0;
};

MassesReport ReportMasses(const MassesQuestion& question);

}  // namespace pondera
