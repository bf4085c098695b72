// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow.h"

#include "core/commands/commands.h"
#include "core/table/elementtable.h"
#include "core/formula/formula.h"
#include "ui/announcement.h"
#include "ui/errorbox.h"
#include "ui/isotopefile.h"
#include "ui/menucommands.h"
#include "ui/screentext.h"
#include "ui/version.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>

#include <algorithm>
#include <string>
#include <string_view>

namespace pondera {

// The fields and the checklist as the field commands of the core see them.
class MainWindow::CommandFields : public FieldView {
 public:
  explicit CommandFields(MainWindow& window) : window_(window) {}

  // The formula goes to the reader as UTF-8, so that "·", "₂" and "²⁻"
  // arrive as typed; the numbers are Latin-1 like every stored text.
  std::string Text(Field field) override {
    const QString text = Edit(field)->text();
    return field == Field::kFormula ? QStringToUtf8(text) : FromQString(text);
  }
  void SetText(Field field, const std::string& text) override {
    Edit(field)->setText(field == Field::kFormula ? Utf8ToQString(text) : ToQString(text));
  }
  void Clear(Field field) override { Edit(field)->clear(); }
  void SelectAll(Field field) override { Edit(field)->selectAll(); }
  void SetFocus(Field field) override { window_.FocusField(Edit(field)); }
  void ActivateMainWindow() override { window_.frame_.Activate(); }
  bool ChecklistEnabled() override { return window_.checklist_action_->isChecked(); }
  void ShowChecklist() override { window_.checklist_window_->frame().Show(); }
  void ClearChecklist() override { window_.checklist_window_->ClearLines(); }
  void AddChecklistLine(const std::string& line) override {
    window_.checklist_window_->AddLine(line);
  }

 private:
  FieldEdit* Edit(Field field) const {
    switch (field) {
      case Field::kMolarMass:
        return window_.molar_mass_edit_;
      case Field::kGrams:
        return window_.grams_edit_;
      case Field::kMoles:
        return window_.moles_edit_;
      case Field::kFormula:
        break;
    }
    return window_.formula_edit_;
  }

  MainWindow& window_;
};

namespace {

// The formula field lies below the client area, never seen, also while the
// reason line makes the window higher.
constexpr int kHiddenFieldTop = 80;
// The reason line: two pixels in from the window's sides, below the
// fields' row.
constexpr int kReasonLeft = 2;
constexpr int kReasonTop = 56;
constexpr int kReasonBottomMargin = 3;

template <class Control>
Control* Placed(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

FittingLabel* UnitLabel(QWidget* parent, const char* text) {
  return new FittingLabel(QString::fromLatin1(text), parent);
}

// What a screen reader says for each quantity field: its name, and what
// the field is for.
struct QuantityDescription {
  const char* name;
  const char* description;
};
constexpr QuantityDescription kMolarMassDescription = {
    "Molar mass (g/mol)", "The molar mass of the formula after Enter, or one typed in"};
constexpr QuantityDescription kGramsDescription = {"Mass (g)", "A mass in grams"};
constexpr QuantityDescription kMolesDescription = {"Amount (mol)",
                                                   "An amount of substance in moles"};

void Describe(FieldEdit* field, FittingLabel* label, const QuantityDescription& description) {
  field->setAccessibleName(QString::fromLatin1(description.name));
  field->setAccessibleDescription(QString::fromLatin1(description.description));
  field->SetFitsText(true);
  label->setBuddy(field);
  label->SitOnTextLineOf(field);
}

// The code points of UTF-8 text, as the strip counts characters: every
// byte that is not a continuation byte begins one.
std::size_t CodePointsIn(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char byte) { return (static_cast<unsigned char>(byte) & 0xc0) != 0x80; }));
}

// Where the mark on the strip stands, 1-based in the strip's characters,
// and how many it covers: all that the reason names (a whole symbol,
// number or pair of brackets), at least one.
struct FaultMark {
  std::size_t place = 0;
  std::size_t length = 1;
};
FaultMark FaultOnStrip(std::string_view formula, const FormulaResult& result) {
  if (result.reason_place == 0 || result.reason_offset > formula.size()) return {};
  const std::string_view named = formula.substr(result.reason_offset, result.reason_bytes);
  return {CodePointsIn(formula.substr(0, result.reason_offset)) + 1,
          std::max<std::size_t>(CodePointsIn(named), 1)};
}

}  // namespace

MainWindow::MainWindow()
    : QMainWindow(nullptr, WithoutMaximizeBox()),
      frame_(*this, kDefaultPlaces.main.style),
      command_fields_(std::make_unique<CommandFields>(*this)) {
  setWindowTitle(QString("Pondera v") + kVersion);
  auto* client = new QWidget(this);
  setCentralWidget(client);
  client->installEventFilter(this);

  formula_strip_ = Placed(new FormulaStrip(client), 0, 0, 257, 25);
  molar_mass_edit_ = Placed(new FieldEdit(client), 0, 32, 57, 21);
  grams_edit_ = Placed(new FieldEdit(client), 96, 32, 57, 21);
  molar_mass_label_ = Placed(UnitLabel(client, "g/mol"), 64, 32, 31, 17);
  grams_label_ = Placed(UnitLabel(client, "g"), 160, 32, 10, 17);
  moles_edit_ = Placed(new FieldEdit(client), 176, 32, 57, 21);
  moles_label_ = Placed(UnitLabel(client, "mol"), 240, 32, 20, 17);
  // Below the 54 pixels of the client area, so never seen; it still holds
  // the focus while a formula is typed, and the strip shows its text.
  formula_edit_ = Placed(new FieldEdit(client), 0, kHiddenFieldTop, 257, 21);
  formula_strip_->Follow(formula_edit_);
  // Under the fields, shown only while the g/mol field says ERROR!: the
  // window keeps its usual size in every formula that has a molar mass.
  reason_label_ = Placed(new QLabel(client), kReasonLeft, kReasonTop,
                         kDefaultPlaces.main.client_width - 2 * kReasonLeft, 0);
  reason_label_->setWordWrap(true);
  reason_label_->setTextFormat(Qt::PlainText);
  reason_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  reason_label_->setAccessibleDescription("Why the g/mol field shows ERROR!");
  reason_label_->hide();
  formula_edit_->setAccessibleName("Formula");
  formula_edit_->setAccessibleDescription(
      "Type a chemical formula and press Enter for its molar mass");
  Describe(molar_mass_edit_, molar_mass_label_, kMolarMassDescription);
  Describe(grams_edit_, grams_label_, kGramsDescription);
  Describe(moles_edit_, moles_label_, kMolesDescription);
  setTabOrder(molar_mass_edit_, grams_edit_);
  setTabOrder(grams_edit_, moles_edit_);
  setTabOrder(moles_edit_, formula_edit_);

  BuildMenu();
  frame_.TakeFirstPlace(kDefaultPlaces.main);
  for (FittingLabel* label : {molar_mass_label_, grams_label_, moles_label_}) label->Fit();

  connect(formula_strip_, &FormulaStrip::clicked, this, [this] { FocusFormula(); });
  const struct {
    FieldEdit* edit;
    Field field;
    void (*enter)(FieldView&);
  } quantity_fields[] = {
      {molar_mass_edit_, Field::kMolarMass, &EnterInMolarMassField},
      {grams_edit_, Field::kGrams, &EnterInGramsField},
      {moles_edit_, Field::kMoles, &EnterInMolesField},
  };
  for (const auto& quantity : quantity_fields) {
    connect(quantity.edit, &FieldEdit::clicked, this, [this, field = quantity.field] {
      RunHandler([&] { ClickInQuantityField(*command_fields_, field); });
    });
    connect(quantity.edit, &FieldEdit::enterPressed, this,
            [this, enter = quantity.enter] { RunHandler([&] { enter(*command_fields_); }); });
  }
  connect(formula_edit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { RunHandler([&] { formula_strip_->ShowFormula(text); }); });
  connect(formula_edit_, &FieldEdit::keyGoingDown, this,
          [this] { RunHandler([this] { KeepAbbreviationsShown(); }); });
  connect(formula_edit_, &FieldEdit::enterPressed, this, [this] {
    RunHandler([this] {
      ReadIsotopesIfNeeded();
      const FormulaResult result =
          EnterInFormulaField(*command_fields_, element_table_, isotope_table_);
      ExplainMolarMassField(result);
      checklist_uncertainty_->FollowFormula(result, element_table_, checklist_action_->isChecked());
      AnnounceMolarMass(result);
      const std::string formula = QStringToUtf8(formula_edit_->text());
      tool_windows_->FollowFormula({formula, element_table_, result});
    });
  });
  // Any other text in the g/mol field takes the explanation of an error
  // away.
  connect(molar_mass_edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text != QLatin1String(kErrorText)) SetMolarMassExplanation("", 0, 0);
  });

  RunHandler([this] {
    formula_strip_->Clear();
    element_table_.LoadFile(kElementFileName);
  });

  checklist_window_ = std::make_unique<ChecklistWindow>();
  abbreviations_window_ = std::make_unique<AbbreviationsWindow>();
  help_window_ = std::make_unique<HelpWindow>();
  // On a small screen, or at a large scale, a secondary window moved into
  // reach goes where it covers the main window least.
  checklist_window_->frame().KeepClearOf(frame_,
                                         {&abbreviations_window_->frame(), &help_window_->frame()});
  abbreviations_window_->frame().KeepClearOf(frame_,
                                             {&checklist_window_->frame(), &help_window_->frame()});
  help_window_->frame().KeepClearOf(frame_,
                                    {&checklist_window_->frame(), &abbreviations_window_->frame()});
  BindHelpKeys();
  AddToolWindows();
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu() {
  QMenuBar* bar = menuBar();
  file_menu_ = bar->addMenu("&File");
  AddMenuCommand(file_menu_, "&Exit", [this] { exit_command_(); });

  options_menu_ = bar->addMenu("&Options");
  checklist_action_ = AddMenuCommand(options_menu_, "&Checklist", [this] { ToggleChecklist(); });
  show_abbreviations_action_ =
      AddMenuCommand(options_menu_, "Show &abbrieviations", [this] { ToggleShowAbbreviations(); });
  save_prefs_action_ = AddMenuCommand(options_menu_, "&Save prefs at close", [this] {
    save_prefs_action_->setChecked(!save_prefs_action_->isChecked());
  });
  AddMenuCommand(options_menu_, "&Reset prefs", [this] {
    if (reset_command_) reset_command_();
  });
  for (QAction* option : {checklist_action_, show_abbreviations_action_, save_prefs_action_}) {
    option->setCheckable(true);
  }
  checklist_action_->setChecked(true);
  save_prefs_action_->setChecked(true);

  help_menu_ = bar->addMenu("&Help");
  const struct {
    const char* caption;
    HelpPage page;
  } help_commands[] = {
      {"&Find molar weight", HelpPage::kFindMolarWeight},
      {"&Calculate mol or gram", HelpPage::kCalculateMolOrGram},
      {"&Options", HelpPage::kOptions},
      {"A&bbrieviations", HelpPage::kAbbreviations},
  };
  for (const auto& command : help_commands) {
    AddMenuCommand(help_menu_, command.caption,
                   [this, page = command.page] { help_window_->ShowPage(page); });
  }
  help_menu_->addSeparator();
  AddMenuCommand(help_menu_, "&About...", [this] { help_window_->ShowPage(HelpPage::kAbout); });

  // The tool windows, after the File, Options and Help menus;
  // AddToolWindows fills it.
  tools_menu_ = bar->addMenu("&Tools");
}

void MainWindow::AddToolWindows() {
  tool_windows_ = std::make_unique<ToolWindows>(*tools_menu_, *help_window_);
  masses_window_ = std::make_unique<MassesWindow>();
  tool_windows_->Add(*masses_window_);
  solutions_window_ = std::make_unique<SolutionsWindow>();
  tool_windows_->Add(*solutions_window_);
  tools_menu_->addSeparator();
  checklist_uncertainty_ = std::make_unique<ChecklistUncertainty>(*tools_menu_, *checklist_window_);
  // Last, after the tools: the help page on writing formulas.
  tools_menu_->addSeparator();
  const int writing_page = help_window_->AddWritingFormulasPage();
  QAction* writing = AddMenuCommand(tools_menu_, "&Writing formulas", [this, writing_page] {
    help_window_->ShowAddedPage(writing_page);
    help_window_->frame().Activate();
  });
  writing->setObjectName("writingFormulasAction");
}

void MainWindow::BindHelpKeys() {
  // Unlike the Help menu, F1 also brings a help window that is open behind
  // the others to the front: the user asked to read it now.
  const auto show_help = [this](HelpPage page) {
    help_window_->ShowPage(page);
    help_window_->frame().Activate();
  };
  // F1 opens the page about what the keyboard is in: the formula (the
  // strip hands its clicks to the formula field) or the three quantities.
  new QShortcut(QKeySequence(Qt::Key_F1), this, this, [this, show_help] {
    const QWidget* focus = focusWidget();
    const bool in_quantity =
        focus == molar_mass_edit_ || focus == grams_edit_ || focus == moles_edit_;
    show_help(in_quantity ? HelpPage::kCalculateMolOrGram : HelpPage::kFindMolarWeight);
  });
  // The checklist lists what the formula page explains; the abbreviations
  // have a page of their own.
  new QShortcut(QKeySequence(Qt::Key_F1), checklist_window_.get(), this,
                [show_help] { show_help(HelpPage::kFindMolarWeight); });
  new QShortcut(QKeySequence(Qt::Key_F1), abbreviations_window_.get(), this,
                [show_help] { show_help(HelpPage::kAbbreviations); });
}

void MainWindow::ReadIsotopesIfNeeded() {
  if (isotope_table_read_) return;
  const std::string formula = QStringToUtf8(formula_edit_->text());
  if (Evaluate(formula, element_table_).status != FormulaStatus::kUnknownIsotope) return;
  isotope_table_.LoadFile(IsotopeFilePath());
  isotope_table_read_ = true;
}

void MainWindow::ExplainMolarMassField(const FormulaResult& result) {
  if (molar_mass_edit_->text() != QLatin1String(kErrorText)) return;
  const FaultMark mark = FaultOnStrip(QStringToUtf8(formula_edit_->text()), result);
  SetMolarMassExplanation(result.reason, mark.place, mark.length);
  // An open checklist was emptied for the new formula (but for one of
  // nothing but blanks, which leaves it be): it tells why there is no list.
  if (result.status != FormulaStatus::kNoTokens && checklist_window_->frame().IsShown()) {
    checklist_window_->ShowReason(Utf8ToQString(result.reason));
  }
}

void MainWindow::SetMolarMassExplanation(const std::string& why, std::size_t place,
                                         std::size_t length) {
  const QString reason = Utf8ToQString(why);
  formula_strip_->MarkFault(place, length);
  molar_mass_edit_->setToolTip(reason);
  ShowReasonLine(reason);
  // Qt tells a screen reader of a new description itself, once for each
  // time it is set.
  const QString description =
      why.empty() ? QString::fromLatin1(kMolarMassDescription.description) : reason;
  if (description != molar_mass_edit_->accessibleDescription()) {
    molar_mass_edit_->setAccessibleDescription(description);
  }
}

void MainWindow::ShowReasonLine(const QString& reason) {
  if (reason == reason_label_->text() && reason_label_->isVisible() == !reason.isEmpty()) return;
  reason_label_->setText(reason);
  int height = kDefaultPlaces.main.client_height;
  if (reason.isEmpty()) {
    reason_label_->hide();
  } else {
    const int lines_height = reason_label_->heightForWidth(reason_label_->width());
    reason_label_->resize(reason_label_->width(), lines_height);
    reason_label_->show();
    height = kReasonTop + lines_height + kReasonBottomMargin;
  }
  formula_edit_->move(
      0, std::max(kHiddenFieldTop, height + kHiddenFieldTop - kDefaultPlaces.main.client_height));
  frame_.SetClientSize(kDefaultPlaces.main.client_width, height);
}

void MainWindow::AnnounceMolarMass(const FormulaResult& result) {
  const QString shown = molar_mass_edit_->text();
  if (result.status == FormulaStatus::kEmpty) return;
  if (result.HasMolarMass()) {
    AnnouncePolitely(*molar_mass_edit_, shown + " g/mol");
  } else if (shown == QLatin1String(kErrorText)) {
    AnnouncePolitely(*molar_mass_edit_, shown + ' ' + Utf8ToQString(result.reason));
  }
}

void MainWindow::FocusField(FieldEdit* field) {
  field->setFocus(Qt::OtherFocusReason);
  frame_.Activate();
}

void MainWindow::FocusFormula() {
  FocusField(formula_edit_);
  formula_edit_->selectAll();
}

void MainWindow::KeepAbbreviationsShown() {
  if (!show_abbreviations_action_->isChecked()) return;
  // Brings back an abbreviations window the user closed, and hands the
  // keyboard straight back to the formula.
  abbreviations_window_->frame().Show();
  frame_.Activate();
  FocusField(formula_edit_);
}

void MainWindow::ToggleChecklist() {
  // The mark is looked at before it is inverted: being checked now means
  // the option is being turned off.
  if (checklist_action_->isChecked()) checklist_window_->frame().Hide();
  checklist_action_->setChecked(!checklist_action_->isChecked());
}

void MainWindow::ToggleShowAbbreviations() {
  show_abbreviations_action_->setChecked(!show_abbreviations_action_->isChecked());
  if (show_abbreviations_action_->isChecked()) {
    abbreviations_window_->frame().Show();
  } else {
    abbreviations_window_->frame().Hide();
  }
  FocusField(formula_edit_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) QCoreApplication::exit(0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::MouseButtonRelease) {
    auto* click = static_cast<QMouseEvent*>(event);
    const QPoint pos = click->position().toPoint();
    if (click->button() == Qt::LeftButton && centralWidget()->rect().contains(pos) &&
        centralWidget()->childAt(pos) == nullptr) {
      RunHandler([this] { FocusFormula(); });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace pondera
