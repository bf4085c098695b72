// The main window driven as a user drives it: typing a formula and Enter,
// the three quantity fields, the clicks that select, the Options and File
// menus, and the error box for an error raised in a handler.
#include "uitesting.h"

#include "core/numbers.h"
#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace pondera {

namespace {

TEdit* FieldNo(int number) {
  TEdit* const fields[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4};
  return fields[number - 1];
}

// Clicks the field (which selects its text) and types over it.
void Fill(int number, const QString& text) { TypeOver(FieldNo(number), text); }

void EnterFormula(const QString& formula) {
  Click(Form1->Image1);
  Type(formula);
  Press(Qt::Key_Return);
}

QStringList ChecklistLines() {
  QStringList lines;
  for (int i = 0; i < Form2->ListBox1->Items().Count(); ++i) {
    lines << QString::fromStdString(Form2->ListBox1->Items()[i]);
  }
  return lines;
}

bool Marked(const TMenuItem* item) { return item->Checked() && item->isChecked(); }
bool Unmarked(const TMenuItem* item) { return !item->Checked() && !item->isChecked(); }

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<RunningProgram>(); }
  void cleanup() { FinishProgram(program_); }

  void StartsAtDesignPlaceWithDefaults() {
    QVERIFY(program_->Started());
    QCOMPARE(Form1->windowTitle(), QString("Pondera v4.4"));
    QCOMPARE(QPoint(Form1->Left(), Form1->Top()), QPoint(338, 107));
    QCOMPARE(Form1->Client()->size(), QSize(258, 54));
    QCOMPARE(QSize(Form1->ClientWidth(), Form1->ClientHeight()), QSize(258, 54));
    QVERIFY(Marked(Form1->Checklist1));
    QVERIFY(Unmarked(Form1->Showabbrieviations1));
    QVERIFY(Marked(Form1->SavePrefs1));
    QVERIFY(!Form2->Visible() && !Form3->Visible());
  }

  void MenuTree() {
    QStringList tree;
    for (QAction* top : Form1->MainMenu1->actions()) {
      tree << top->text();
      for (QAction* item : top->menu()->actions()) {
        tree << "  " + (item->isSeparator() ? QString("-") : item->text());
      }
    }
    const QStringList expected = {
        "&File",
        "  &Exit",
        "&Options",
        "  &Checklist",
        "  Show &abbrieviations",
        "  Save prefs at close",
        "  &Reset prefs",
        "&Help",
        "  Find molar weight",
        "  Calculate mol or gram",
        "  Options",
        "  Abbrieviations",
        "  -",
        "  About...",
    };
    QCOMPARE(tree, expected);
  }

  void EnterShowsMolarMassAndChecklist() {
    EnterFormula("CuSO4.5H2O");
    QCOMPARE(Form1->Edit1->text(), QString("249.69"));
    QTRY_VERIFY(Form2->Visible());
    const QStringList expected = {"Total: 21 atoms/groups", " ",
                                  "10 H  ( Hydrogen)",      "9 O  ( Oxygen)",
                                  "1 S  ( Sulfur)",         "1 Cu ( Copper)"};
    QCOMPARE(ChecklistLines(), expected);
    // Back to formula entry: the main window active, the formula selected.
    QVERIFY(WaitForFocus(Form1, Form1->Edit4));
    QCOMPARE(Form1->Edit4->selectedText(), QString("CuSO4.5H2O"));
  }

  void UnknownSymbolGivesError() {
    EnterFormula("Xx");
    QCOMPARE(Form1->Edit1->text(), QString("ERROR!"));
    QVERIFY(ChecklistLines().isEmpty());
    QTest::qWait(20);
    QVERIFY(!Form2->Visible());
    QCOMPARE(QApplication::focusWidget(), Form1->Edit4);
  }

  void ClicksOnStripAndClientAreaSelectFormula() {
    EnterFormula("H2O");
    Click(Form1->Edit2);
    Click(Form1->Image1);
    QCOMPARE(QApplication::focusWidget(), Form1->Edit4);
    QCOMPARE(Form1->Edit4->selectedText(), QString("H2O"));
    Type("NaCl");
    QCOMPARE(Form1->Edit4->text(), QString("NaCl"));

    Click(Form1->Edit3);
    Click(Form1->Client(), QPoint(60, 45));  // between the g/mol field and its label
    QCOMPARE(QApplication::focusWidget(), Form1->Edit4);
    QCOMPARE(Form1->Edit4->selectedText(), QString("NaCl"));
  }

  void TabCyclesTheFourFields() {
    Click(Form1->Edit1);
    for (int next : {2, 3, 4, 1}) {
      Press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), FieldNo(next));
    }
  }

  void ClickSelectsQuantity() {
    Fill(2, "12.5");
    Click(Form1->Edit3);
    Click(Form1->Edit2);
    QCOMPARE(Form1->Edit2->selectedText(), QString("12.5"));
  }

  void QuantityEnterRules_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("enterIn");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focus");
    QTest::newRow("mol from g/mol and g")
        << QStringList{"18.02", "9.01", ""} << 3 << QStringList{"18.02", "9.01", "500.00E-3"} << 3;
    QTest::newRow("g/mol over an error text")
        << QStringList{"ERROR!", "10", "0.5"} << 2 << QStringList{"20.00", "10", "0.5"} << 1;
    QTest::newRow("g into the empty field")
        << QStringList{"58.44", "", "0.5"} << 2 << QStringList{"58.44", "29.220", "0.5"} << 2;
    QTest::newRow("all three valid: nothing")
        << QStringList{"1", "2", "3"} << 1 << QStringList{"1", "2", "3"} << 1;
    QTest::newRow("own text invalid: nothing")
        << QStringList{"18.02", "abc", "0.5"} << 2 << QStringList{"18.02", "abc", "0.5"} << 2;
  }
  void QuantityEnterRules() {
    QFETCH(QStringList, before);
    QFETCH(int, enterIn);
    QFETCH(QStringList, after);
    QFETCH(int, focus);
    for (int i = 1; i <= 3; ++i) Fill(i, before[i - 1]);
    Click(FieldNo(enterIn));
    Press(Qt::Key_Return);
    const QStringList texts = {FieldNo(1)->text(), FieldNo(2)->text(), FieldNo(3)->text()};
    QCOMPARE(texts, after);
    QCOMPARE(QApplication::focusWidget(), FieldNo(focus));
    QCOMPARE(FieldNo(focus)->selectedText(), FieldNo(focus)->text());
  }

  void OverflowShowsErrorBoxAndGoesOn() {
    Fill(1, "18.02");
    Fill(2, "1E39");
    Press(Qt::Key_Return);
    const std::vector<SeenDialog> dialogs = program_->TakeDialogs();
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].Title, QString("Pondera"));
    QCOMPARE(dialogs[0].Text, QString("Floating point overflow."));
    QCOMPARE(dialogs[0].Icon, QMessageBox::Critical);
    QCOMPARE(dialogs[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(Form1->Edit3->text(), QString());
    // The program goes on where it was.
    QVERIFY(WaitForFocus(Form1, Form1->Edit2));
    // Every command reads the g field, so it fails the same way until the
    // number there is mended.
    Fill(2, "9.01");
    EnterFormula("H2O");
    QCOMPARE(Form1->Edit1->text(), QString("18.02"));
  }

  void MissingTableIsReportedAndWindowComesUp() {
    program_.reset();
    program_ = std::make_unique<RunningProgram>(RunningProgram::Table::Missing);
    const std::vector<SeenDialog> dialogs = program_->TakeDialogs();
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].Title, QString("Pondera"));
    QCOMPARE(dialogs[0].Text, QString("File not found."));
    QCOMPARE(dialogs[0].Icon, QMessageBox::Critical);
    QVERIFY(program_->Started());
    EnterFormula("H2O");
    QCOMPARE(Form1->Edit1->text(), QString("ERROR!"));
  }

  void ChecklistOption() {
    EnterFormula("CuSO4.5H2O");
    QTRY_VERIFY(Form2->Visible());
    // Turning the option off hides the window at once, and that needs the
    // handler to see the mark as it was before the click.
    QVERIFY(ChooseMenu("&Options", "&Checklist"));
    QVERIFY(Unmarked(Form1->Checklist1));
    QVERIFY(!Form2->Visible());
    EnterFormula("H2O");
    QCOMPARE(Form1->Edit1->text(), QString("18.02"));
    QVERIFY(ChecklistLines().isEmpty());
    QVERIFY(!Form2->Visible());

    QVERIFY(ChooseMenu("&Options", "&Checklist"));
    QVERIFY(Marked(Form1->Checklist1));
    QTest::qWait(20);
    QVERIFY(!Form2->Visible());
    EnterFormula("H2O");
    QTRY_VERIFY(Form2->Visible());
    QCOMPARE(ChecklistLines().size(), 4);
  }

  void AbbreviationsOptionAndCloseBox() {
    QVERIFY(ChooseMenu("&Options", "Show &abbrieviations"));
    QVERIFY(Marked(Form1->Showabbrieviations1));
    QTRY_VERIFY(Form3->Visible());
    QVERIFY(WaitForFocus(Form1, Form1->Edit4));
    Type("H");
    QCOMPARE(Form1->Edit4->text(), QString("H"));

    CloseBox(Form3);
    QVERIFY(!Form3->Visible());
    QVERIFY(Marked(Form1->Showabbrieviations1));
    Press(Qt::Key_Shift);  // any key going down brings it back
    QVERIFY(Form3->Visible());
    QVERIFY(WaitForFocus(Form1, Form1->Edit4));
    Type("2O");
    QCOMPARE(Form1->Edit4->text(), QString("H2O"));

    QVERIFY(ChooseMenu("&Options", "Show &abbrieviations"));
    QVERIFY(Unmarked(Form1->Showabbrieviations1));
    QVERIFY(!Form3->Visible());
    Press(Qt::Key_Shift);
    QVERIFY(!Form3->Visible());
  }

  void MarkChangesOnlyInTheHandler() {
    // Qt flips a checkable action's mark before the handler runs; a handler
    // that ends early, here by an error, must leave the mark as it was.
    TMenuItem item("&Test", Form1);
    item.SetChecked(true);
    int runs = 0;
    item.OnClick = [&runs] {
      ++runs;
      throw FloatOverflowError();
    };
    item.trigger();
    QCOMPARE(runs, 1);
    QVERIFY(Marked(&item));
    const std::vector<SeenDialog> dialogs = program_->TakeDialogs();
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].Text, QString("Floating point overflow."));
  }

  void KeyboardMenuKeepsFormulaSelected() {
    EnterFormula("CuSO4.5H2O");
    QVERIFY(WaitForFocus(Form1, Form1->Edit4));
    Press(Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(Form1->Options1->isVisible());
    Press(Qt::Key_A);
    QTRY_VERIFY(Form3->Visible());
    QVERIFY(WaitForFocus(Form1, Form1->Edit4));
    Type("H2O");
    QCOMPARE(Form1->Edit4->text(), QString("H2O"));
  }

  void SaveResetAndExitCommands() {
    QVERIFY(ChooseMenu("&Options", "Save prefs at close"));
    QVERIFY(Unmarked(Form1->SavePrefs1));
    QVERIFY(ChooseMenu("&Options", "Save prefs at close"));
    QVERIFY(Marked(Form1->SavePrefs1));

    QVERIFY(ChooseMenu("&Options", "&Reset prefs"));
    QCOMPARE(program_->Resets, 1);
    QVERIFY(ChooseMenu("&File", "&Exit"));
    QCOMPARE(program_->Exits, 1);
  }

 private:
  std::unique_ptr<RunningProgram> program_;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestMainWindow)
#include "mainwindow_test.moc"
