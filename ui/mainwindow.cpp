#include "ui/mainwindow.h"

#include "core/elementtable.h"
#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/helpwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace pondera {

TForm1* Form1 = nullptr;

class TForm1::Access : public FieldView {
 public:
  explicit Access(TForm1& form) : form_(form) {}

  std::string Text(Field field) override { return Edit(field).Text(); }
  void SetText(Field field, const std::string& text) override { Edit(field).SetText(text); }
  void Clear(Field field) override { Edit(field).Clear(); }
  void SelectAll(Field field) override { Edit(field).SelectAll(); }
  void SetFocus(Field field) override { Edit(field).SetFocus(); }
  void ActivateMainWindow() override { form_.SetFocus(); }
  bool ChecklistEnabled() override { return form_.Checklist1->Checked(); }
  void ShowChecklist() override { Form2->SetVisible(true); }
  void ClearChecklist() override { Form2->ListBox1->Items().Clear(); }
  void AddChecklistLine(const std::string& line) override { Form2->ListBox1->Items().Add(line); }

  // The element table the formulas are evaluated with, and what the
  // commands keep between them.
  ElementTable table;
  FieldState state;

 private:
  TEdit& Edit(Field field) {
    switch (field) {
      case Field::kMolarMass:
        return *form_.Edit1;
      case Field::kGrams:
        return *form_.Edit2;
      case Field::kMoles:
        return *form_.Edit3;
      case Field::kFormula:
        break;
    }
    return *form_.Edit4;
  }

  TForm1& form_;
};

namespace {

template <class Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->SetBounds(left, top, width, height);
  return control;
}

}  // namespace

TForm1::TForm1()
    : TForm({.Caption = "Pondera v4.4",
             .Border = TBorderStyle::bsSingle,
             .Icons = TBorderIcons::SystemMenuMinimize,
             .Left = 338,
             .Top = 107,
             .ClientWidth = 258,
             .ClientHeight = 54}),
      access_(std::make_unique<Access>(*this)) {
  QWidget* client = Client();
  Image1 = Place(new TImage(client), 0, 0, 257, 25);
  Edit1 = Place(new TEdit(client), 0, 32, 57, 21);
  Edit2 = Place(new TEdit(client), 96, 32, 57, 21);
  StaticText1 = Place(new TStaticText(client, "g/mol"), 64, 32, 31, 17);
  StaticText2 = Place(new TStaticText(client, "g"), 160, 32, 10, 17);
  Edit3 = Place(new TEdit(client), 176, 32, 57, 21);
  StaticText3 = Place(new TStaticText(client, "mol"), 240, 32, 20, 17);
  // Below the 54 pixels of the client area, so never seen; it still holds
  // the focus while a formula is typed, and the strip shows its text.
  Edit4 = Place(new TEdit(client), 0, 80, 257, 21);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Edit4);

  MainMenu1 = new QMenuBar(this);
  auto add = [](QMenu* menu, const char* caption, std::function<void()> handler) {
    auto* item = new TMenuItem(caption, menu);
    item->OnClick = std::move(handler);
    menu->addAction(item);
    return item;
  };
  File1 = MainMenu1->addMenu("&File");
  Exit1 = add(File1, "&Exit", [this] { Exit1Click(); });
  Options1 = MainMenu1->addMenu("&Options");
  Checklist1 = add(Options1, "&Checklist", [this] { Checklist1Click(); });
  Showabbrieviations1 =
      add(Options1, "Show &abbrieviations", [this] { Showabbrieviations1Click(); });
  SavePrefs1 = add(Options1, "Save prefs at close", [this] { SavePrefs1Click(); });
  Standardprefs1 = add(Options1, "&Reset prefs", [this] { Standardprefs1Click(); });
  Help1 = MainMenu1->addMenu("&Help");
  Findmolarweight1 = add(Help1, "Find molar weight", [this] { Findmolarweight1Click(); });
  calc1 = add(Help1, "Calculate mol or gram", [this] { calc1Click(); });
  Options2 = add(Help1, "Options", [this] { Options2Click(); });
  Abbrieviations1 = add(Help1, "Abbrieviations", [this] { Abbrieviations1Click(); });
  N1 = Help1->addSeparator();
  About1 = add(Help1, "About...", [this] { About1Click(); });
  Checklist1->SetChecked(true);
  Showabbrieviations1->SetChecked(false);
  SavePrefs1->SetChecked(true);
  SetMenu(MainMenu1);

  OnClick = [this] { FormClick(); };
  Image1->OnClick = [this] { Image1Click(); };
  Edit1->OnClick = [this] { Edit1Click(); };
  Edit2->OnClick = [this] { Edit2Click(); };
  Edit3->OnClick = [this] { Edit3Click(); };
  Edit1->OnKeyPress = [this](char key) { Edit1KeyPress(key); };
  Edit2->OnKeyPress = [this](char key) { Edit2KeyPress(key); };
  Edit3->OnKeyPress = [this](char key) { Edit3KeyPress(key); };
  Edit4->OnChange = [this] { Edit4Change(); };
  Edit4->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) { Edit4KeyDown(key, shift); };
  Edit4->OnKeyPress = [this](char key) { Edit4KeyPress(key); };

  RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

FieldView& TForm1::Windows() { return *access_; }

void TForm1::FormCreate() {
  ClearDisplay();
  access_->table.LoadFile(kElementFileName);
}

void TForm1::FormClick() {
  Edit4->SetFocus();
  Edit4->SelectAll();
}

void TForm1::Image1Click() { FormClick(); }

namespace {

constexpr char kEnterKey = 13;  // Enter arrives as a carriage return

}  // namespace

void TForm1::Edit1Click() { ClickInQuantityField(*access_, Field::kMolarMass); }
void TForm1::Edit2Click() { ClickInQuantityField(*access_, Field::kGrams); }
void TForm1::Edit3Click() { ClickInQuantityField(*access_, Field::kMoles); }
void TForm1::Edit1KeyPress(char key) {
  if (key == kEnterKey) EnterInMolarMassField(*access_, access_->state);
}
void TForm1::Edit2KeyPress(char key) {
  if (key == kEnterKey) EnterInGramsField(*access_, access_->state);
}
void TForm1::Edit3KeyPress(char key) {
  if (key == kEnterKey) EnterInMolesField(*access_, access_->state);
}

void TForm1::Edit4Change() { DrawFormula(Edit4->Text()); }

void TForm1::Edit4KeyDown(int, Qt::KeyboardModifiers) {
  if (!Showabbrieviations1->Checked()) return;
  // Brings back an abbreviations window the user closed, and hands the
  // keyboard straight back to the formula.
  Form3->SetVisible(true);
  SetFocus();
  Edit4->SetFocus();
}

void TForm1::Edit4KeyPress(char key) {
  if (key == kEnterKey) EnterInFormulaField(*access_, access_->table, access_->state);
}

void TForm1::Exit1Click() { ExitProgram(); }

void TForm1::Checklist1Click() {
  // The mark is looked at before it is inverted: being checked now means
  // the option is being turned off.
  if (Checklist1->Checked()) Form2->SetVisible(false);
  Checklist1->SetChecked(!Checklist1->Checked());
}

void TForm1::Showabbrieviations1Click() {
  Showabbrieviations1->SetChecked(!Showabbrieviations1->Checked());
  Form3->SetVisible(Showabbrieviations1->Checked());
  Edit4->SetFocus();
}

void TForm1::SavePrefs1Click() { SavePrefs1->SetChecked(!SavePrefs1->Checked()); }

void TForm1::Standardprefs1Click() {
  if (ResetPrefs) ResetPrefs();
}

namespace {

void ShowHelpPage(int page) {
  Form4->SetVisible(true);
  TMemo* const pages[] = {Form4->Memo1, Form4->Memo2, Form4->Memo3, Form4->Memo4, Form4->Memo5};
  for (int i = 0; i < 5; ++i) pages[i]->SetVisible(i + 1 == page);
}

}  // namespace

void TForm1::Findmolarweight1Click() { ShowHelpPage(1); }
void TForm1::calc1Click() { ShowHelpPage(2); }
void TForm1::Options2Click() { ShowHelpPage(3); }
void TForm1::Abbrieviations1Click() { ShowHelpPage(4); }
void TForm1::About1Click() { ShowHelpPage(5); }

void TForm1::ClearDisplay() {
  TCanvas& canvas = Image1->Canvas();
  canvas.Brush.Color = clNavy;
  // The strip holds nothing black, so the fill covers all of it.
  canvas.FloodFill(3, 3, clBlack, TFillStyle::fsBorder);
}

void TForm1::DrawFormula(std::string text) {
  ClearDisplay();
  TCanvas& canvas = Image1->Canvas();
  canvas.Font.Color = clWhite;
  int advance = 0;
  bool coefficient = false;  // digits after a crystal-water dot stay at letter height
  for (char c : text) {
    const int x = 2 + advance;
    // Past the right edge nothing is drawn, and drawing stops: a long paste
    // neither wraps round over the start nor slows typing down.
    if (x >= Image1->Width()) break;
    if (c == '*') c = '.';
    const std::string glyph(1, c);
    const bool digit = c >= '0' && c <= '9';
    if (c == '.') {
      coefficient = true;
      canvas.TextOut(x, 2, glyph);
    } else if (digit && !coefficient) {
      canvas.TextOut(x, 9, glyph);
    } else {
      canvas.TextOut(x, 5, glyph);
      coefficient = digit;
    }
    advance += canvas.TextWidth(glyph);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  TForm::closeEvent(event);
  if (event->isAccepted()) QCoreApplication::exit(0);
}

}  // namespace pondera
