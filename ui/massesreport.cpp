// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/massesreport.h"

#include "core/errors.h"
#include "core/formula/masses.h"
#include "ui/screentext.h"

namespace pondera {

namespace {

// The core's reasons are phrases ("the formula has no charge: ..."); the
// window shows each as a sentence of its own.
QString Sentence(const std::string& reason) {
  std::string text = WithFullStop(reason);
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return Utf8ToQString(text);
}

QString InU(Extended mass) { return QString::fromLatin1(ExactMassText(mass) + " u"); }

MassToCharge IonMassToCharge(const MassesQuestion& question, const FormulaAtoms& atoms) {
  if (question.ion.empty() || question.ion == kIonAsWritten) {
    return MassToChargeOf(atoms, question.isotopes);
  }
  const AdductReading reading = ReadAdduct(question.ion, question.table);
  if (!reading.Read()) {
    MassToCharge none;
    none.reason = reading.reason;
    return none;
  }
  return MassToChargeOf(atoms, reading.adduct, question.isotopes);
}

}  // namespace

MassesReport ReportMasses(const MassesQuestion& question) {
  MassesReport report;
  report.formula = Utf8ToQString(question.formula);
  if (question.formula.empty()) return report;
  if (question.result.HasMolarMass()) {
    report.average = ToQString(MolarMassText(question.result) + " g/mol");
  }
  const FormulaAtoms atoms = AtomsOf(question.result, question.table);
  const ExactMasses masses = ExactMassesOf(atoms, question.isotopes);
  if (!masses.HasMasses()) {
    report.reason = Sentence(masses.reason);
    report.mz_reason = report.reason;
    report.pattern_reason = report.reason;
    return report;
  }
  report.monoisotopic = InU(masses.monoisotopic);
  report.nominal = QString::number(masses.nominal);
  report.most_abundant = InU(masses.most_abundant);
  const MassToCharge mz = IonMassToCharge(question, atoms);
  if (mz.HasValue()) {
    report.mz = QString::fromLatin1(ExactMassText(mz.value));
  } else {
    report.mz_reason = Sentence(mz.reason);
  }
  return report;
}

}  // namespace pondera
