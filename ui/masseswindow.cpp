// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/masseswindow.h"

#include "ui/screentext.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pondera {

namespace {

constexpr const char* kIonKey = "Ion";
// The chooser's first item: the formula's own charge, as written.
constexpr const char* kAsWritten = "M (as written)";
constexpr const char* kNoValue = "-";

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
            "pattern. Copy puts the peak list on the clipboard as tab-separated lines.",
        },
    .place = {142, 262, 262, 480, 320, FrameStyle::kSizeable},
};

const char* const kIons[] = {kAsWritten, "[M+H]+",  "[M+Na]+",   "[M+K]+",  "[M+NH4]+",
                             "[M-H]-",   "[M+Cl]-", "[M+HCOO]-", "[2M+H]+", "[M+2H]2+"};

QLabel* ValueLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(QString::fromLatin1(kNoValue), parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setAccessibleName(QString::fromLatin1(name));
  return label;
}

}  // namespace

MassesWindow::MassesWindow() : ToolWindow(kMassesDescription) {
  auto* client = new QWidget(this);
  setCentralWidget(client);
  auto* column = new QVBoxLayout(client);

  formula_label_ = new QLabel(client);
  formula_label_->setAccessibleName("Formula");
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
  reason_label_->setAccessibleName("Why there are no masses");
  reason_label_->hide();
  column->addWidget(reason_label_);

  auto* ion_row = new QHBoxLayout();
  ion_chooser_ = new QComboBox(client);
  ion_chooser_->setEditable(true);
  ion_chooser_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* ion : kIons) ion_chooser_->addItem(QString::fromLatin1(ion));
  auto* ion_label = new QLabel("&Ion:", client);
  ion_label->setBuddy(ion_chooser_);
  mz_label_ = ValueLabel(client, "m/z");
  ion_row->addWidget(ion_label);
  ion_row->addWidget(ion_chooser_, 1);
  ion_row->addWidget(new QLabel("m/z:", client));
  ion_row->addWidget(mz_label_, 1);
  column->addLayout(ion_row);

  auto* pattern_row = new QHBoxLayout();
  pattern_plot_ = new PatternPlot(client);
  pattern_plot_->setAccessibleName("Isotope pattern");
  peak_list_ = new QPlainTextEdit(client);
  peak_list_->setReadOnly(true);
  peak_list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  peak_list_->setAccessibleName("Peak list");
  peak_list_->setAccessibleDescription("m/z and relative intensity, one peak a line");
  pattern_row->addWidget(pattern_plot_, 3);
  auto* list_column = new QVBoxLayout();
  list_column->addWidget(peak_list_, 1);
  copy_button_ = new QPushButton("&Copy", client);
  copy_button_->setAccessibleDescription("Copies the peak list as tab-separated lines");
  list_column->addWidget(copy_button_);
  pattern_row->addLayout(list_column, 2);
  column->addLayout(pattern_row, 1);

  connect(ion_chooser_, &QComboBox::currentTextChanged, this, [this] { Recompute(); });
  connect(copy_button_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(peak_list_->toPlainText()); });
  TakeFirstPlace();
  Recompute();
}

void MassesWindow::FollowFormula(const EnteredFormula& formula) {
  formula_ = formula.text;
  average_text_ = MolarMassText(formula.result);
  Recompute();
}

void MassesWindow::RestoreEntries(const ToolEntries& entries) {
  if (const auto found = entries.find(kIonKey); found != entries.end() && !found->second.empty()) {
    ion_chooser_->setCurrentText(Utf8ToQString(found->second));
  }
}

void MassesWindow::KeepEntries(ToolEntries& entries) const {
  entries[kIonKey] = QStringToUtf8(ion_chooser_->currentText());
}

void MassesWindow::Recompute() {
  formula_label_->setText(formula_.empty()
                              ? QString("Type a formula in the main window and press Enter.")
                              : Utf8ToQString(formula_));
  average_label_->setText(average_text_.empty() ? QString::fromLatin1(kNoValue)
                                                : ToQString(average_text_ + " g/mol"));
}

}  // namespace pondera
