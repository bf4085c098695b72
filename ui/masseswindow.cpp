// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/masseswindow.h"
#include "ui/isotopefile.h"

#include "ui/screentext.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pondera {

namespace {

// The names under which KeepEntries stores the two choices and RestoreEntries looks them up. Under
// a changed name, entries kept earlier would no longer be found.
constexpr const char* kIonKey = "Ion";
constexpr const char* kResolutionKey = "Resolution";
// The chooser's first item: the formula's own charge, as written.
constexpr const char* kNoValue = "-";
// Stands in the formula label whenever the report's formula is empty, as it is before the first
// Enter.
constexpr const char* kNoFormula = "Type a formula in the main window and press Enter.";
// Its tab matches the one in each peak line, so the heading falls into the same two columns when
// pasted into a spreadsheet.
constexpr const char* kPeakListHeading = "m/z\tRelative intensity";

const ToolDescription kMassesDescription = {
    .section = "Masses",
    .title = "Masses",
    .menu_caption = "&Masses",
    .help_title = "Help: Masses",
    .help_paragraphs =
        {
            "Masses:",
            "",
            "Type a formula in the main window and press enter. This window shows its "
            "monoisotopic mass (each element as its most abundant isotope), nominal mass, "
            "the mass of the most abundant isotopologue and the average molar mass.",
            "Choose an ion or type one, such as [M+H]+ or [M-H]-, for its m/z and isotope "
            "pattern. The resolution merges the pattern's peaks to unit mass, or to those a "
            "spectrometer of that resolving power tells apart. Copy puts the peak list on the "
            "clipboard as tab-separated lines.",
        },
    .place = {142, 262, 262, 520, 400, FrameStyle::kSizeable},
};

// The first item is what the chooser shows at the start, so the window opens on the formula as
// written. The box is editable, so these are suggestions and not the full range.
const char* const kIons[] = {kIonAsWritten, "[M+H]+",  "[M+Na]+",   "[M+K]+",  "[M+NH4]+",
                             "[M-H]-",      "[M+Cl]-", "[M+HCOO]-", "[2M+H]+", "[M+2H]2+"};

// The resolutions the pattern is merged to: 0 for unit mass, otherwise a
// resolving power m/dm, from a low-resolution instrument's to an
// Orbitrap's or an FT-ICR's, which shows the fine structure.
const struct {
  const char* caption;
  // Goes into the chooser as the item's data; Recompute and the kept entries read this number,
  // never the caption or the item's position.
  int resolving_power;
} kResolutions[] = {
    {"Unit mass", 0},
    {"Resolving power 10000", 10'000},
    {"Resolving power 100000", 100'000},
    {"Resolving power 1000000", 1'000'000},
};

// Makes a label that starts as a dash and whose text can be selected for copying.
QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(QString::fromLatin1(kNoValue), parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A screen reader says a label's text as its name; the description tells
  // what the number is.
  label->setAccessibleDescription(QString::fromLatin1(name));
  return label;
}

}  // namespace

// Builds the widgets from top to bottom, connects the choosers only once they are filled, and ends
// with an empty report so that every label has its starting text.
MassesWindow::MassesWindow() : ToolWindow(kMassesDescription) {
  auto* client = new QWidget(this);
  setCentralWidget(client);
  auto* column = new QVBoxLayout(client);

  formula_label_ = new QLabel(client);
  formula_label_->setAccessibleDescription("The formula entered last in the main window");
  column->addWidget(formula_label_);

  auto* masses = new QFormLayout();
  monoisotopic_label_ = ValueLabel(client, "Monoisotopic mass");
  nominal_label_ = ValueLabel(client, "Nominal mass");
  most_abundant_label_ = ValueLabel(client, "Most abundant isotopologue");
  average_label_ = ValueLabel(client, "Average mass");
  masses->addRow("Monoisotopic:", monoisotopic_label_);
  masses->addRow("Nominal:", nominal_label_);
  masses->addRow("Most abundant:", most_abundant_label_);
  masses->addRow("Average:", average_label_);
  column->addLayout(masses);

  reason_label_ = new QLabel(client);
  reason_label_->setWordWrap(true);
  reason_label_->setAccessibleDescription("Why there are no exact masses");
  reason_label_->hide();
  column->addWidget(reason_label_);

  auto* ion_row = new QHBoxLayout();
  ion_chooser_ = new QComboBox(client);
  ion_chooser_->setEditable(true);
  // Enter in the box would otherwise add the typed ion to the list. It stays as text only, which
  // is all Recompute reads.
  ion_chooser_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* ion : kIons) ion_chooser_->addItem(QString::fromLatin1(ion));
  auto* ion_label = new QLabel("&Ion:", client);
  ion_label->setBuddy(ion_chooser_);
  mz_label_ = ValueLabel(client, "m/z of the ion");
  // In place of the number it may say why there is none, in a sentence.
  mz_label_->setWordWrap(true);
  ion_row->addWidget(ion_label);
  ion_row->addWidget(ion_chooser_, 1);
  ion_row->addWidget(new QLabel("m/z:", client));
  ion_row->addWidget(mz_label_, 1);
  column->addLayout(ion_row);

  auto* resolution_row = new QHBoxLayout();
  resolution_chooser_ = new QComboBox(client);
  for (const auto& resolution : kResolutions) {
    resolution_chooser_->addItem(resolution.caption, resolution.resolving_power);
  }
  auto* resolution_label = new QLabel("&Resolution:", client);
  resolution_label->setBuddy(resolution_chooser_);
  resolution_row->addWidget(resolution_label);
  resolution_row->addWidget(resolution_chooser_, 1);
  resolution_row->addStretch(1);
  column->addLayout(resolution_row);

  auto* pattern_row = new QHBoxLayout();
  pattern_plot_ = new PatternPlot(client);
  pattern_plot_->setAccessibleName("Isotope pattern");
  peak_list_ = new QPlainTextEdit(client);
  peak_list_->setReadOnly(true);
  // Keeps one peak on one line on the screen as well; a long line scrolls instead of wrapping.
  peak_list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  peak_list_->setAccessibleName("Peak list");
  peak_list_->setAccessibleDescription("m/z and relative intensity, one peak a line");
  pattern_note_label_ = new QLabel(client);
  pattern_note_label_->setWordWrap(true);
  pattern_note_label_->setAccessibleDescription("How the pattern is shown");
  pattern_note_label_->hide();
  auto* plot_column = new QVBoxLayout();
  plot_column->addWidget(pattern_plot_, 1);
  plot_column->addWidget(pattern_note_label_);
  pattern_row->addLayout(plot_column, 3);
  auto* list_column = new QVBoxLayout();
  auto* peaks_label = new QLabel("&Peaks:", client);
  peaks_label->setBuddy(peak_list_);
  list_column->addWidget(peaks_label);
  list_column->addWidget(peak_list_, 1);
  copy_button_ = new QPushButton("&Copy", client);
  copy_button_->setAccessibleDescription("Copies the peak list as tab-separated lines");
  list_column->addWidget(copy_button_);
  pattern_row->addLayout(list_column, 2);
  // The only row of the column with a stretch, so extra window height goes to the plot and the
  // peak list.
  column->addLayout(pattern_row, 1);

  // Connected after the items were added, so filling the list starts no computation. The signal
  // comes with each edit of the text, so a half-typed ion such as "[M+" is tried too, and the
  // reason it cannot be read may show until it is complete.
  connect(ion_chooser_, &QComboBox::currentTextChanged, this, [this] { Recompute(); });
  connect(resolution_chooser_, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
  // Takes the text from the list itself, heading included, so the clipboard holds just what is on
  // the screen.
  connect(copy_button_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(peak_list_->toPlainText()); });
  TakeFirstPlace();
  // A default report has only empty fields: the labels show dashes, the formula label shows its
  // prompt and Copy is disabled.
  ShowReport({});
}

// The text and the result are copied, but only the address of the table is kept, so the table must
// outlive this window's use of it. Stored even while the window is hidden, for showEvent to
// compute from.
void MassesWindow::FollowFormula(const EnteredFormula& formula) {
  formula_ = formula.text;
  result_ = formula.result;
  table_ = &formula.table;
  Recompute();
}

// A missing or empty entry leaves that chooser as it is. Each change made here also fires the
// chooser's signal, but Recompute returns at once while the window is hidden.
void MassesWindow::RestoreEntries(const ToolEntries& entries) {
  if (const auto found = entries.find(kIonKey); found != entries.end() && !found->second.empty()) {
    // In an editable box this sets the text even when no item matches, so an ion the user typed
    // comes back too.
    ion_chooser_->setCurrentText(Utf8ToQString(found->second));
  }
  if (const auto found = entries.find(kResolutionKey); found != entries.end()) {
    // Looks for the number among the items' data: "100000" finds the third item, while "5000"
    // matches none and gives -1, which leaves the choice alone.
    const int index = resolution_chooser_->findData(QString::fromStdString(found->second).toInt());
    // An empty entry converts to 0, the number for unit mass, so it has to be turned away here or
    // it would pass for a real choice.
    if (index >= 0 && !found->second.empty()) resolution_chooser_->setCurrentIndex(index);
  }
}

void MassesWindow::KeepEntries(ToolEntries& entries) const {
  entries[kIonKey] = QStringToUtf8(ion_chooser_->currentText());
  // The resolving power is kept, not the item's index, so adding or reordering resolutions does
  // not change what an older entry means.
  entries[kResolutionKey] = std::to_string(resolution_chooser_->currentData().toInt());
}

void MassesWindow::showEvent(QShowEvent* event) {
  ToolWindow::showEvent(event);
  // Catches up with formulas and choices that came in while the window was hidden. Qt already
  // counts the widget as visible when this event arrives, so the check in Recompute lets it
  // through.
  Recompute();
}

// The single way from formula, ion and resolution to the screen: the choosers' signals,
// FollowFormula and showEvent all end here, and it reads the choosers afresh each time.
void MassesWindow::Recompute() {
  if (!isVisible()) return;
  // True until FollowFormula has been called for the first time; the dereferences below rely on
  // this check.
  if (!result_ || table_ == nullptr) {
    ShowReport({});
    return;
  }
  if (!isotopes_) {
    // The table is put in place before the file is read, so the file is read at most once in the
    // window's life, and later changes to it are not picked up.
    isotopes_.emplace();
    isotopes_->LoadFile(IsotopeFilePath());
  }
  // Spaces around the ion are dropped for the computation only; a box holding just spaces becomes
  // empty and so means the formula as written.
  const std::string ion = QStringToUtf8(ion_chooser_->currentText().trimmed());
  const int resolving_power = resolution_chooser_->currentData().toInt();
  // The question holds references to these members and to the local ion text, so it is used within
  // this one call and not stored. The values stand in the order of MassesQuestion's fields.
  ShowReport(ReportMasses({formula_, *result_, *table_, *isotopes_, ion, resolving_power}));
}

// Sets every part of the window, also those the report leaves empty, so nothing of the formula
// shown before remains beside the new one.
void MassesWindow::ShowReport(const MassesReport& report) {
  formula_label_->setText(report.formula.isEmpty() ? QString::fromLatin1(kNoFormula)
                                                   : report.formula);
  const QString none = QString::fromLatin1(kNoValue);
  const auto show = [&none](QLabel* label, const QString& text) {
    label->setText(text.isEmpty() ? none : text);
  };
  show(monoisotopic_label_, report.monoisotopic);
  show(nominal_label_, report.nominal);
  show(most_abundant_label_, report.most_abundant);
  show(average_label_, report.average);
  reason_label_->setText(report.reason);
  // Hidden when there is no reason, so that the empty line takes no room in the column.
  reason_label_->setVisible(!report.reason.isEmpty());
  // Three cases in one label: the number if there is one, otherwise the reason, and a dash when
  // both are empty.
  show(mz_label_, report.mz.isEmpty() ? report.mz_reason : report.mz);
  mz_label_->setToolTip(report.mz_reason);

  // Can be set in every case, because the plot draws this text only while it has no peaks.
  pattern_plot_->SetEmptyText(report.pattern_reason);
  pattern_plot_->SetPeaks(report.peaks);
  pattern_note_label_->setText(report.pattern_note);
  pattern_note_label_->setVisible(!report.pattern_note.isEmpty());
  QString summary;
  // Must follow SetPeaks, since the plot picks these from the peaks it now holds and from what
  // fits at its present size. They come highest first, not in order of m/z.
  for (const PlotPeak& peak : pattern_plot_->LabelledPeaks()) {
    if (!summary.isEmpty()) summary += ", ";
    summary += peak.label;
  }
  pattern_plot_->setAccessibleDescription(
      report.peaks.empty() ? report.pattern_reason
                           : QString("%1 peaks, the main ones at %2; the peak list beside it holds "
                                     "them all")
                                 .arg(report.peaks.size())
                                 .arg(summary));
  QStringList lines;
  // Without peaks the heading is left out too, so the list is empty and not a lone heading line.
  if (!report.peak_lines.isEmpty()) lines << QString::fromLatin1(kPeakListHeading);
  lines << report.peak_lines;
  peak_list_->setPlainText(lines.join('\n'));
  copy_button_->setEnabled(!report.peak_lines.isEmpty());
}

}  // namespace pondera
