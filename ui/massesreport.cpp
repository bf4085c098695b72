// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/massesreport.h"

#include "core/errors.h"
#include "core/formula/isotopepattern.h"
#include "core/formula/masses.h"
#include "core/numbers/fixedwriter.h"
#include "ui/screentext.h"

namespace pondera {

namespace {

// The core's reasons are phrases ("the formula has no charge: ..."); the
// window shows each as a sentence of its own.
QString Sentence(const std::string& reason) {
  std::string text = WithFullStop(reason);
  // Only an ASCII a to z is raised: 't' (116) becomes 'T' (84), so "the formula has no charge"
  // begins with "The". A digit, a bracket or the first byte of a longer UTF-8 character falls
  // outside the range and stays as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return Utf8ToQString(text);
}

QString InU(Extended mass) { return QString::fromLatin1(ExactMassText(mass) + " u"); }

// Intensities are written with two decimals: the smallest peak kept, a
// ten-thousandth of the highest, still shows as 0.01.
constexpr int kIntensityDecimals = 2;

// The ion the window shows: the formula as written (its own charge, or the
// neutral molecule's masses), or an adduct of it.
struct Ion {
  FormulaAtoms atoms;
  bool as_written = false;
};

Ion IonOf(const MassesQuestion& question, const FormulaAtoms& molecule) {
  Ion ion;
  // An ion box left blank counts as the formula as written, so clearing it brings back the
  // molecule's own pattern instead of an error.
  if (question.ion.empty() || question.ion == kIonAsWritten) {
    ion.atoms = molecule;
    ion.as_written = true;
    return ion;
  }
  const AdductReading reading = ReadAdduct(question.ion, question.table);
  if (!reading.Read()) {
    // The adduct's reading error travels inside the atoms, so ReportMasses and AddPattern need no
    // separate error path for an ion that could not be read.
    ion.atoms.reason = reading.reason;
    return ion;
  }
  ion.atoms = IonAtomsOf(molecule, reading.adduct);
  return ion;
}

// Fills either the peaks or pattern_reason, never both: each early return leaves the peak list
// empty and says why.
void AddPattern(const MassesQuestion& question, const Ion& ion, MassesReport& report) {
  if (!IsotopePatternAvailable()) {
    report.pattern_reason =
        "The isotope pattern is not available: this build was made without IsoSpec++.";
    return;
  }
  if (!ion.atoms.Known()) {
    report.pattern_reason = Sentence(ion.atoms.reason);
    return;
  }
  PatternOptions options;
  options.resolving_power = question.resolving_power;
  const IsotopePattern pattern = IsotopePatternOf(ion.atoms, question.isotopes, options);
  if (!pattern.HasPeaks()) {
    report.pattern_reason = Sentence(pattern.reason);
    return;
  }
  // At a resolving power of 0 the user asked for unit mass anyway, so the note is given only when
  // a finer pattern was wanted.
  if (pattern.coarser && question.resolving_power != 0) {
    report.pattern_note = QString("Shown at unit mass: the fine structure would pass %1 peaks.")
                              .arg(options.peak_cap);
  }
  report.peaks.reserve(pattern.peaks.size());
  for (const PatternPeak& peak : pattern.peaks) {
    const QString mz = QString::fromLatin1(ExactMassText(peak.mz));
    // The same m/z text labels the plot's stick and opens the list's line, so the two cannot
    // differ in rounding.
    report.peaks.push_back({static_cast<double>(peak.mz), static_cast<double>(peak.intensity), mz});
    report.peak_lines << mz + '\t' +
                             QString::fromLatin1(FormatFixed(peak.intensity, kIntensityDecimals));
  }
}

}  // namespace

MassesReport ReportMasses(const MassesQuestion& question) {
  MassesReport report;
  report.formula = Utf8ToQString(question.formula);
  if (question.formula.empty()) return report;
  // The average comes from the formula's result alone and is set before the exact masses are
  // tried, so it still shows when those fail.
  if (question.result.HasMolarMass()) {
    report.average = ToQString(MolarMassText(question.result) + " g/mol");
  }
  const FormulaAtoms atoms = AtomsOf(question.result, question.table);
  const ExactMasses masses = ExactMassesOf(atoms, question.isotopes);
  if (!masses.HasMasses()) {
    report.reason = Sentence(masses.reason);
    // Without exact masses there is no m/z or pattern either, so the one reason stands in all
    // three places.
    report.mz_reason = report.reason;
    report.pattern_reason = report.reason;
    return report;
  }
  report.monoisotopic = InU(masses.monoisotopic);
  report.nominal = QString::number(masses.nominal);
  report.most_abundant = InU(masses.most_abundant);
  // The masses above belong to the formula itself; from here on only the m/z and the pattern
  // follow the chosen ion.
  const Ion ion = IonOf(question, atoms);
  const MassToCharge mz = MassToChargeOf(ion.atoms, question.isotopes);
  if (mz.HasValue()) {
    report.mz = QString::fromLatin1(ExactMassText(mz.value));
  } else {
    report.mz_reason = Sentence(mz.reason);
  }
  // Runs even when the m/z failed, since the pattern has a reason of its own to give.
  AddPattern(question, ion, report);
  return report;
}

}  // namespace pondera
