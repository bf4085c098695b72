// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/solutionswindow.h"

#include "core/formula/formula.h"
#include "ui/screentext.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pondera {

namespace {

using Entry = SolutionsWindow::Entry;
using Part = SolutionsWindow::Part;

// Stands in a result label while it has no result. ResultsText compares label texts with this
// constant to leave such results out, so a label must be reset with it and not with some other
// dash.
constexpr const char* kNoValue = "-";
// Messages are drawn in a dark red that reads on a light background.
constexpr const char* kMessageStyle = "color: #a00000";

const ToolDescription kSolutionsDescription = {
    .section = "Solutions",
    .title = "Solutions",
    .menu_caption = "&Solutions",
    .help_title = "Help: Solutions",
    .help_paragraphs =
        {
            "Solutions:",
            "",
            "Type a formula in the main window and press enter (CuSO4.5H2O for the "
            "pentahydrate). Write every value with its unit: 0.1 M, 5 mM, 10 mg/mL, "
            "0.9 % (w/v); 250 mL, 1 L, 5 uL; 1.5 g, 20 mg; 98 % purity.",
            "Weigh: the mass for a concentration and a final volume. Made: the "
            "concentration a weighed mass gives. Liquid stock: its molarity from its %w/w "
            "and density, and how much of it a target needs. Dilution: C1V1 = C2V2.",
            "For a hydrate the anhydrous salt's figure stands beside it. Copy puts the "
            "results on the clipboard.",
        },
    .place = {150, 300, 300, 640, 400, FrameStyle::kSizeable},
};

// What sets one field apart from another: `quantity` tells ReadBenchField which kind of value to
// expect, and `key` names the field both in the stored entries and as the object name of its line
// edit. The table below is indexed by the number of the Entry, so its rows must stand in the order
// of the enum; two swapped rows would still compile but read a volume as a mass, say.
struct EntryInfo {
  const char* key;  // in Tools.ini
  BenchQuantity quantity;
};

// By Entry.
constexpr std::array<EntryInfo, SolutionsWindow::kEntryCount> kEntryInfo = {{
    {"Purity", BenchQuantity::kPurity},
    {"Concentration", BenchQuantity::kConcentration},
    {"FinalVolume", BenchQuantity::kVolume},
    {"MassWeighed", BenchQuantity::kMass},
    {"MadeVolume", BenchQuantity::kVolume},
    {"MassFraction", BenchQuantity::kMassFraction},
    {"Density", BenchQuantity::kDensity},
    {"StockTarget", BenchQuantity::kConcentration},
    {"StockTargetVolume", BenchQuantity::kVolume},
    {"DilutionStock", BenchQuantity::kConcentration},
    {"DilutionTarget", BenchQuantity::kConcentration},
    {"DilutionVolume", BenchQuantity::kVolume},
}};

// Works as an array index because the enumerators of Entry have no explicit values and so run from
// 0 to kEntryCount - 1. A new entry needs a higher kEntryCount and its own row in kEntryInfo.
std::size_t Index(Entry which) { return static_cast<std::size_t>(which); }

// The label belongs to `parent`, as Qt widgets do; the window keeps only a plain pointer to it for
// the Compute methods to write to.
QLabel* ResultLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(QString::fromLatin1(kNoValue), parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A screen reader hears the result as its name and what it is after it.
  label->setAccessibleDescription(QString::fromLatin1(name));
  return label;
}

// A caption as a message starts with it: "Final &volume:" is "Final volume".
QString PlainCaption(const QString& caption) {
  QString plain = caption;
  // Removes each ampersand, a doubled one too, which Qt would show as a literal "&"; a caption
  // with a literal one would lose it here.
  plain.remove('&');
  if (plain.endsWith(':')) plain.chop(1);
  return plain;
}

}  // namespace

// Builds all the widgets first and computes last. The Build methods fill entries_,
// field_messages_, messages_ and the result labels, and both the connections and Recompute follow
// those pointers without a check, so each Entry and each Part must have been added by then.
SolutionsWindow::SolutionsWindow() : ToolWindow(kSolutionsDescription) {
  auto* client = new QWidget(this);
  setCentralWidget(client);
  auto* column = new QVBoxLayout(client);

  formula_label_ = new QLabel(client);
  formula_label_->setAccessibleDescription("The formula entered last in the main window");
  formula_label_->setWordWrap(true);
  column->addWidget(formula_label_);

  auto* parts = new QHBoxLayout();
  parts->addWidget(BuildWeighing(client), 1);
  auto* right = new QVBoxLayout();
  right->addWidget(BuildStock(client));
  right->addWidget(BuildDilution(client));
  right->addStretch(1);
  parts->addLayout(right, 1);
  column->addLayout(parts, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  copy_button_ = new QPushButton("Co&py", client);
  copy_button_->setAccessibleDescription("Copies the results, one a line");
  buttons->addWidget(copy_button_);
  column->addLayout(buttons);

  // The text is put together at the click, so the clipboard gets what the labels show at that
  // moment.
  connect(copy_button_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(ResultsText()); });
  // textChanged also fires when a program sets the text, unlike textEdited, so entries put back by
  // RestoreEntries are computed without a further call.
  for (QLineEdit* edit : entries_) {
    connect(edit, &QLineEdit::textChanged, this, [this] { Recompute(); });
  }
  TakeFirstPlace();
  // With no formula yet, this first run puts the prompt on the formula line and hides the
  // anhydrous labels, which are created visible.
  Recompute();
}

// Adds one field to `form` and registers its line edit and message under `which`. The form must
// already be installed on a widget, since that widget becomes the parent of what is made here. The
// edit and its message share a wrapper widget because a form row takes a single field, and the
// message has to stand right below the edit.
void SolutionsWindow::AddEntry(QFormLayout& form, Entry which, const char* caption,
                               const char* example) {
  QWidget* parent = form.parentWidget();
  auto* field = new QWidget(parent);
  auto* column = new QVBoxLayout(field);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* edit = new QLineEdit(field);
  edit->setPlaceholderText(Utf8ToQString(example));
  edit->setAccessibleName(PlainCaption(QString::fromUtf8(caption)));
  edit->setObjectName(QString::fromLatin1(kEntryInfo[Index(which)].key));
  column->addWidget(edit);
  auto* message = new QLabel(field);
  message->setWordWrap(true);
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Reads back the accessible name set above, so that has to come first: "Final &volume:" gives
  // "Why Final volume cannot be used".
  message->setAccessibleDescription("Why " + edit->accessibleName() + " cannot be used");
  message->setStyleSheet(kMessageStyle);
  message->hide();
  column->addWidget(message);
  entries_[Index(which)] = edit;
  field_messages_[Index(which)] = message;
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  // The buddy is the line edit and not its wrapper, so that the access key in the caption, Alt+V
  // for "Final &volume:", puts the cursor where one types.
  label->setBuddy(edit);
  form.addRow(label, field);
}

// Makes the message line of a part and registers it, but leaves placing it to the caller, who adds
// it as a row across the form. It starts hidden; Say shows it and Recompute hides it again.
QLabel* SolutionsWindow::AddMessage(Part part, QWidget* parent, const char* what) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAccessibleDescription(QString::fromLatin1(what));
  label->setStyleSheet(kMessageStyle);
  label->hide();
  messages_[static_cast<std::size_t>(part)] = label;
  return label;
}

// The purity gets a form of its own above the two boxes, because both ComputeWeigh and ComputeMade
// use it.
QWidget* SolutionsWindow::BuildWeighing(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  auto* purity = new QWidget(box);
  // The form is installed on `purity`, which owns it from then on; the next line reaches the same
  // form through layout().
  AddEntry(*new QFormLayout(purity), Entry::kPurity, "P&urity:", "100 %");
  purity->layout()->setContentsMargins(0, 0, 0, 0);
  column->addWidget(purity);

  auto* weigh = new QGroupBox("Weigh", box);
  auto* form = new QFormLayout(weigh);
  AddEntry(*form, Entry::kConcentration, "&Concentration:", "0.1 M");
  AddEntry(*form, Entry::kFinalVolume, "Final &volume:", "250 mL");
  mass_label_ = ResultLabel(weigh, "Mass to weigh");
  anhydrous_mass_label_ = ResultLabel(weigh, "Mass to weigh of the anhydrous salt");
  form->addRow("Mass to weigh:", mass_label_);
  form->addRow("", anhydrous_mass_label_);
  form->addRow(AddMessage(Part::kWeigh, weigh, "What the mass to weigh needs"));
  column->addWidget(weigh);

  auto* made = new QGroupBox("Made", box);
  auto* made_form = new QFormLayout(made);
  AddEntry(*made_form, Entry::kMassWeighed, "Mass &weighed:", "1.5 g");
  AddEntry(*made_form, Entry::kMadeVolume, "Made up t&o:", "100 mL");
  made_label_ = ResultLabel(made, "Concentration made");
  anhydrous_made_label_ = ResultLabel(made, "Concentration made from the anhydrous salt");
  made_form->addRow("Concentration:", made_label_);
  made_form->addRow("", anhydrous_made_label_);
  made_form->addRow(AddMessage(Part::kMade, made, "What the concentration made needs"));
  column->addWidget(made);
  column->addStretch(1);
  return box;
}

// The molarity stands between the two pairs of fields because it depends only on the first pair:
// ComputeStock shows it even while the target is still empty.
QWidget* SolutionsWindow::BuildStock(QWidget* parent) {
  auto* box = new QGroupBox("Liquid stock", parent);
  auto* form = new QFormLayout(box);
  AddEntry(*form, Entry::kMassFraction, "&Stock %w/w:", "37 %");
  AddEntry(*form, Entry::kDensity, "&Density:", "1.19 g/mL");
  molarity_label_ = ResultLabel(box, "Stock molarity");
  form->addRow("Molarity:", molarity_label_);
  AddEntry(*form, Entry::kStockTarget, "&Target:", "1 M");
  AddEntry(*form, Entry::kStockTargetVolume, "Target vo&lume:", "1 L");
  stock_volume_label_ = ResultLabel(box, "Stock to take");
  form->addRow("Take:", stock_volume_label_);
  form->addRow(AddMessage(Part::kStock, box, "What the liquid stock needs"));
  return box;
}

QWidget* SolutionsWindow::BuildDilution(QWidget* parent) {
  auto* box = new QGroupBox("Dilution", parent);
  auto* form = new QFormLayout(box);
  AddEntry(*form, Entry::kDilutionStock, "Stoc&k:", "1 M");
  AddEntry(*form, Entry::kDilutionTarget, "Ta&rget:", "100 mM");
  AddEntry(*form, Entry::kDilutionVolume, "F&inal volume:", "100 mL");
  dilution_label_ = ResultLabel(box, "Dilution");
  form->addRow("Mix:", dilution_label_);
  form->addRow(AddMessage(Part::kDilution, box, "What the dilution needs"));
  return box;
}

// Takes over a newly entered formula and computes all parts with it. Starting from an empty
// Substance keeps the anhydrous figures or the reason of the formula before from lingering.
// anhydrous_molar_mass and anhydrous_text are set together or not at all, so the Compute methods
// test only the first.
void SolutionsWindow::FollowFormula(const EnteredFormula& formula) {
  substance_ = Substance{};
  substance_.text = formula.text;
  if (formula.result.HasMolarMass()) {
    substance_.molar_mass = formula.result.molar_mass;
    if (const std::optional<HydrateForm> hydrate = FindHydrate(formula.text)) {
      // Uses the table that came with the formula, so that the two molar masses shown side by side
      // rest on the same atomic data. If the anhydrous formula yields no molar mass, the substance
      // is treated like one that is no hydrate.
      const FormulaResult anhydrous = Evaluate(hydrate->anhydrous, formula.table);
      if (anhydrous.HasMolarMass()) {
        substance_.anhydrous_molar_mass = anhydrous.molar_mass;
        substance_.anhydrous_text = hydrate->anhydrous;
      }
    }
  } else {
    substance_.reason = formula.result.reason;
  }
  Recompute();
}

// Puts stored texts back as typed, including ones that cannot be used, which then show their
// message again. A field without a stored entry keeps its text. Each text that changes sets off a
// Recompute, so results pass through half-filled states until the last field is in.
void SolutionsWindow::RestoreEntries(const ToolEntries& entries) {
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (const auto found = entries.find(kEntryInfo[i].key); found != entries.end()) {
      entries_[i]->setText(Utf8ToQString(found->second));
    }
  }
}

// An empty field is left out: it comes back empty all the same.
void SolutionsWindow::KeepEntries(ToolEntries& entries) const {
  // Stores the typed text, not the value read from it, so the user's unit and spelling survive.
  // Nothing is erased: a key already in `entries` stays there when its field is empty.
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    if (!entries_[i]->text().isEmpty()) {
      entries[kEntryInfo[i].key] = QStringToUtf8(entries_[i]->text());
    }
  }
}

// Brings the whole window in line with substance_ and the field texts; it runs after each change
// of either. The order matters: the part messages are cleared first because the Compute methods
// only add them, and the fields are read before the parts, which work from readings_ and not from
// the edits.
void SolutionsWindow::Recompute() {
  if (substance_.text.empty()) {
    formula_label_->setText("Type a formula in the main window and press Enter.");
  } else if (substance_.molar_mass) {
    formula_label_->setText(
        Utf8ToQString(substance_.text + ": " + FormatFixed(*substance_.molar_mass, 2) + " g/mol"));
  } else {
    formula_label_->setText(Utf8ToQString(substance_.text + ": " + kErrorText));
  }
  for (QLabel* message : messages_) {
    message->clear();
    message->hide();
  }
  ReadFields();
  ComputeWeigh();
  ComputeMade();
  ComputeStock();
  ComputeDilution();
}

void SolutionsWindow::ReadFields() {
  for (std::size_t i = 0; i < kEntryCount; ++i) {
    readings_[i] = ReadBenchField(kEntryInfo[i].quantity, QStringToUtf8(entries_[i]->text()));
    // Called for usable fields too: an empty error is what takes down the message of an earlier
    // text.
    SayAtField(static_cast<Entry>(i), readings_[i].error);
  }
}

// Puts the error in three places, the line under the field, its tooltip and its accessible
// description, or clears all three when `error` is empty.
void SolutionsWindow::SayAtField(Entry which, const std::string& error) {
  QLabel* message = field_messages_[Index(which)];
  QLineEdit* edit = entries_[Index(which)];
  const QString text = Utf8ToQString(error);
  message->setText(text);
  message->setVisible(!error.empty());
  edit->setToolTip(text);
  // A screen reader on the field hears why; Qt tells it of a change itself,
  // once for each time the description is set.
  if (edit->accessibleDescription() != text) edit->setAccessibleDescription(text);
}

// Says nothing when it returns false: a wrong field already shows its own message, and an empty
// one just means that the user is not done. With "0.1 M" typed and no final volume, the mass stays
// "-" without a complaint.
bool SolutionsWindow::Ready(std::initializer_list<Entry> which) const {
  for (const Entry e : which) {
    const BenchReading& reading = Reading(e);
    if (!reading.error.empty()) return false;
    // An empty purity is 100 %.
    if (reading.empty && e != Entry::kPurity) return false;
  }
  return true;
}

// Besides answering, it writes the reason on the part's message line when there is no molar mass.
// After it returns true, the caller may dereference substance_.molar_mass.
bool SolutionsWindow::NeedMolarMass(Part part) {
  if (substance_.molar_mass) return true;
  Say(part, substance_.text.empty()
                ? QString("Needs a formula: type one in the main window and press Enter.")
                : Utf8ToQString("The formula has no molar mass: " + substance_.reason));
  return false;
}

// Replaces what the line said before. The Compute methods return right after a message, so a part
// shows at most one per run.
void SolutionsWindow::Say(Part part, const QString& text) {
  message(part)->setText(text);
  message(part)->show();
}

// The purity in percent, 100 for an empty field. It does not look at the reading's error, so
// callers first have Ready check Entry::kPurity.
StoredReal SolutionsWindow::Purity() const {
  const BenchReading& purity = Reading(Entry::kPurity);
  return purity.empty ? StoredReal(Extended(100)) : purity.value;
}

// Resets its results before any test, so that each early return leaves "-" and no outdated figure.
void SolutionsWindow::ComputeWeigh() {
  mass_label_->setText(kNoValue);
  anhydrous_mass_label_->hide();
  // Ready has to come first: as || stops at the first true operand, the missing formula is
  // mentioned only once the fields of this part are filled in and usable.
  if (!Ready({Entry::kPurity, Entry::kConcentration, Entry::kFinalVolume}) ||
      !NeedMolarMass(Part::kWeigh)) {
    return;
  }
  const Concentration wanted = Reading(Entry::kConcentration).AsConcentration();
  const StoredReal volume = Reading(Entry::kFinalVolume).value;
  const StoredReal purity = Purity();
  const BenchResult mass = MassToWeigh(wanted, volume, purity, *substance_.molar_mass);
  if (!mass.Ok()) {
    Say(Part::kWeigh, Utf8ToQString(mass.error));
    return;
  }
  mass_label_->setText(Utf8ToQString(FormatMass(mass.value) + " of " + substance_.text));
  if (!substance_.anhydrous_molar_mass) return;
  // The same solution from the other bottle: the same mol per litre.
  const BenchResult molar = MolarConcentration(wanted, substance_.molar_mass);
  // Failures from here on are silent: the hydrate's mass is already shown and stays valid, and
  // only the anhydrous line remains hidden.
  if (!molar.Ok()) return;
  // The target goes in as mol per litre, worked out with the hydrate's molar mass, so that both
  // masses give the same amount of substance. Take 10 g/L, 1 L and pure salts of 250 and 160
  // g/mol: 10 g of the hydrate is 0.04 mol, which is 6.4 g of the anhydrous salt. Handing on 10
  // g/L itself would ask for 10 g of either.
  const BenchResult anhydrous =
      MassToWeigh({molar.value, false}, volume, purity, *substance_.anhydrous_molar_mass);
  if (!anhydrous.Ok()) return;
  anhydrous_mass_label_->setText(
      Utf8ToQString(FormatMass(anhydrous.value) + " of anhydrous " + substance_.anhydrous_text));
  anhydrous_mass_label_->show();
}

// Here the weighed mass is fixed and the two figures answer different cases: what the solution is
// if the hydrate was weighed, and what it is if the anhydrous salt was. For 1.5 g in 100 mL and
// pure salts of 250 and 160 g/mol these are 0.06 M and 0.09375 M.
void SolutionsWindow::ComputeMade() {
  made_label_->setText(kNoValue);
  anhydrous_made_label_->hide();
  if (!Ready({Entry::kPurity, Entry::kMassWeighed, Entry::kMadeVolume}) ||
      !NeedMolarMass(Part::kMade)) {
    return;
  }
  const StoredReal grams = Reading(Entry::kMassWeighed).value;
  const StoredReal volume = Reading(Entry::kMadeVolume).value;
  const StoredReal purity = Purity();
  const BenchResult made = ConcentrationMade(grams, volume, purity, *substance_.molar_mass);
  if (!made.Ok()) {
    Say(Part::kMade, Utf8ToQString(made.error));
    return;
  }
  // "weighed as" is added only for a hydrate, where two concentrations have to be told apart.
  const bool hydrate = substance_.anhydrous_molar_mass.has_value();
  made_label_->setText(Utf8ToQString(FormatConcentration(made.value) +
                                     (hydrate ? " weighed as " + substance_.text : "")));
  if (!hydrate) return;
  const BenchResult anhydrous =
      ConcentrationMade(grams, volume, purity, *substance_.anhydrous_molar_mass);
  if (!anhydrous.Ok()) return;
  anhydrous_made_label_->setText(Utf8ToQString(
      FormatConcentration(anhydrous.value) + " weighed as anhydrous " + substance_.anhydrous_text));
  anhydrous_made_label_->show();
}

void SolutionsWindow::ComputeStock() {
  molarity_label_->setText(kNoValue);
  stock_volume_label_->setText(kNoValue);
  if (!Ready({Entry::kMassFraction, Entry::kDensity}) || !NeedMolarMass(Part::kStock)) {
    return;
  }
  const BenchResult molarity = StockMolarity(
      Reading(Entry::kMassFraction).value, Reading(Entry::kDensity).value, *substance_.molar_mass);
  if (!molarity.Ok()) {
    Say(Part::kStock, Utf8ToQString(molarity.error));
    return;
  }
  // Written before the target is looked at, so the molarity stays on screen when the target is
  // empty, wrong or out of reach.
  molarity_label_->setText(Utf8ToQString(FormatConcentration(molarity.value)));
  if (!Ready({Entry::kStockTarget, Entry::kStockTargetVolume})) return;
  const StoredReal final_volume = Reading(Entry::kStockTargetVolume).value;
  // Takes the molarity as computed, not the formatted text of the label, so rounding for display
  // does not enter the volume.
  const BenchResult take =
      StockVolume({molarity.value, false}, Reading(Entry::kStockTarget).AsConcentration(),
                  final_volume, substance_.molar_mass);
  if (!take.Ok()) {
    Say(Part::kStock, Utf8ToQString(take.error));
    return;
  }
  stock_volume_label_->setText(Utf8ToQString(
      FormatVolume(take.value) + " of the stock, made up to " + FormatVolume(final_volume)));
}

void SolutionsWindow::ComputeDilution() {
  dilution_label_->setText(kNoValue);
  if (!Ready({Entry::kDilutionStock, Entry::kDilutionTarget, Entry::kDilutionVolume})) return;
  const StoredReal final_volume = Reading(Entry::kDilutionVolume).value;
  // The molar mass is passed on as an optional and NeedMolarMass is not asked, because a dilution
  // between like units works without a formula: 1 M to 100 mM in 100 mL takes 10 mL of stock and
  // 90 mL of diluent.
  const BenchResult stock = StockVolume(Reading(Entry::kDilutionStock).AsConcentration(),
                                        Reading(Entry::kDilutionTarget).AsConcentration(),
                                        final_volume, substance_.molar_mass);
  if (!stock.Ok()) {
    Say(Part::kDilution, Utf8ToQString(stock.error));
    return;
  }
  // The stock never exceeds the final volume, so the rest is not negative.
  const StoredReal diluent(Extended(final_volume) - Extended(stock.value));
  dilution_label_->setText(
      Utf8ToQString(FormatVolume(stock.value) + " of stock and " +
                    (Extended(diluent) > Extended(0) ? FormatVolume(diluent) : std::string("no")) +
                    " of diluent"));
}

// Reads the labels instead of computing again, so the copy matches the screen. The formula line
// comes first even when it holds only the prompt. The anhydrous results share the caption of the
// main ones, as their own text names the salt.
QString SolutionsWindow::ResultsText() const {
  QStringList lines;
  lines << formula_label_->text();
  const std::pair<const char*, QLabel*> results[] = {
      {"Mass to weigh", mass_label_},      {"Mass to weigh", anhydrous_mass_label_},
      {"Concentration made", made_label_}, {"Concentration made", anhydrous_made_label_},
      {"Stock molarity", molarity_label_}, {"Stock to take", stock_volume_label_},
      {"Dilution", dilution_label_},
  };
  for (const auto& [caption, label] : results) {
    // isHidden tells whether the label itself was hidden; isVisible would also be false for all
    // labels while the window is not shown, and the results would come out empty.
    if (label->isHidden() || label->text() == kNoValue) continue;
    lines << QString::fromLatin1(caption) + ": " + label->text();
  }
  return lines.join('\n') + '\n';
}

}  // namespace pondera
