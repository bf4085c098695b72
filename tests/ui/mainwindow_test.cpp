// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: typing a formula and Enter,
// the three quantity fields, the clicks that select, the Options and File
// menus, and the error box for an error raised in a handler.
#include "tests/support/uitesting.h"

#include "core/errors.h"
#include "ui/mainwindow.h"
#include "ui/menucommands.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace pondera {

namespace {

// The quantity fields are numbered as they stand, g/mol, g, mol, then the
// formula field.
FieldEdit* FieldNo(MainWindow& window, int number) {
  // The caller must pass 1 to 4. The index is not checked, and number 4 gives the formula field,
  // which is the one field that is not a quantity.
  FieldEdit* const fields[] = {window.molar_mass_edit(), window.grams_edit(), window.moles_edit(),
                               window.formula_edit()};
  return fields[number - 1];
}

// Clicking the strip selects the whole formula, so the typed text replaces whatever an earlier
// call left there. Type sends key presses and handles ASCII only, so formulas with other
// characters are put in with setText instead.
void EnterFormula(MainWindow& window, const QString& formula) {
  Click(window.formula_strip());
  Type(formula);
  Press(Qt::Key_Return);
}

// Reads the list widget itself, whether its window is shown or hidden, so a test can also prove
// that nothing was written to a hidden checklist.
QStringList ChecklistLines(MainWindow& window) {
  QStringList lines;
  const QListWidget* list = window.checklist_window().line_list();
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

bool Shown(WindowFrame& frame) { return frame.IsShown(); }

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // window_ only borrows from program_, so it has to be fetched again whenever program_ is
    // replaced, as the test for the missing table also does.
    program_ = std::make_unique<RunningProgram>();
    window_ = &program_->window();
  }
  // Runs after a failed test too. A unique_ptr cannot be copied, so FinishProgram works on the
  // member itself.
  void cleanup() { FinishProgram(program_); }

  void StartsAtItsDefaultPlaceWithDefaultOptions() {
    QVERIFY(program_->started());
    QCOMPARE(window_->windowTitle(), QString("Pondera v4.4"));
    QCOMPARE(QPoint(window_->frame().Left(), window_->frame().Top()), QPoint(338, 107));
    QCOMPARE(window_->centralWidget()->size(), QSize(258, 54));
    // The client size is checked twice, once as Qt laid out the central widget and once as the
    // frame reports it, so the two accounts must agree.
    QCOMPARE(QSize(window_->frame().ClientWidth(), window_->frame().ClientHeight()),
             QSize(258, 54));
    QVERIFY(window_->checklist_action()->isChecked());
    QVERIFY(!window_->show_abbreviations_action()->isChecked());
    QVERIFY(window_->save_prefs_action()->isChecked());
    // The checklist option starts marked, yet its window starts hidden: the mark only allows the
    // window to open once a formula has been worked out.
    QVERIFY(!Shown(window_->checklist_window().frame()) &&
            !Shown(window_->abbreviations_window().frame()));
  }

  void MenuTree() {
    QStringList tree;
    for (QAction* top : window_->menuBar()->actions()) {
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
        "  &Save prefs at close",
        "  &Reset prefs",
        "&Help",
        "  &Find molar weight",
        "  &Calculate mol or gram",
        "  &Options",
        "  A&bbrieviations",
        "  -",
        "  &About...",
        "&Tools",
        "  &Masses",
        "  &Solutions",
        "  -",
        "  Show &uncertainty in checklist",
        "  -",
        "  &Writing formulas",
    };
    QCOMPARE(tree, expected);
  }

  void EnterShowsMolarMassAndChecklist() {
    EnterFormula(*window_, "CuSO4.5H2O");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("249.69"));
    QTRY_VERIFY(Shown(window_->checklist_window().frame()));
    // The part after the dot counts five times: O is 4 + 5 = 9 and H is 5 * 2 = 10, which with one
    // S and one Cu makes the total of 21. The second line holds a single blank, not an empty text.
    const QStringList expected = {"Total: 21 atoms/groups", " ",
                                  "10 H  ( Hydrogen)",      "9 O  ( Oxygen)",
                                  "1 S  ( Sulfur)",         "1 Cu ( Copper)"};
    QCOMPARE(ChecklistLines(*window_), expected);
    // Back to formula entry: the main window active, the formula selected.
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    QCOMPARE(window_->formula_edit()->selectedText(), QString("CuSO4.5H2O"));
  }

  void UnknownSymbolGivesError() {
    EnterFormula(*window_, "Xx");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("ERROR!"));
    QVERIFY(ChecklistLines(*window_).isEmpty());
    // A checklist may open a moment after Enter, so an immediate check would prove little. The
    // wait gives a wrongly opened window time to appear.
    QTest::qWait(20);
    QVERIFY(!Shown(window_->checklist_window().frame()));
    QCOMPARE(QApplication::focusWidget(), window_->formula_edit());
  }

  // The field still says ERROR!; its tooltip and what a screen reader hears
  // say where and why, until the field shows anything else.
  void ErrorSaysWhy_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown symbol") << "Xq"
                                    << "\"Xq\" at character 1 is not in the element table";
    QTest::newRow("unknown after a known one")
        << "H2Xq"
        << "\"Xq\" at character 3 is not in the element table";
    QTest::newRow("count of 100000") << "C100000"
                                     << "The count 100000 at character 2 is too large: a count is "
                                        "at most 99999";
    QTest::newRow("sign after a count")
        << "Fe3+"
        << "\"+\" at character 4 follows the number 3, so it is unclear whether 3 is the charge or "
           "a count: write Fe^3+ for a charge of 3+, or Fe3^+ for a count of 3 and a charge of 1+";
    QTest::newRow("group not closed") << "Ca(OH"
                                      << "\"(\" at character 3 is never closed: add \")\"";
    QTest::newRow("no symbol at all") << "   "
                                      << "No element symbol in the formula";
    QTest::newRow("too light") << "Ua"
                               << "A molar mass below 0.8";
  }
  void ErrorSaysWhy() {
    QFETCH(QString, formula);
    QFETCH(QString, why);
    FieldEdit* molar_mass = window_->molar_mass_edit();
    EnterFormula(*window_, formula);
    QCOMPARE(molar_mass->text(), QString("ERROR!"));
    QCOMPARE(molar_mass->toolTip(), why);
    QCOMPARE(QAccessible::queryAccessibleInterface(molar_mass)->text(QAccessible::Description),
             why);
    EnterFormula(*window_, "H2O");
    QCOMPARE(molar_mass->text(), QString("18.02"));
    QCOMPARE(molar_mass->toolTip(), QString());
    QVERIFY(QAccessible::queryAccessibleInterface(molar_mass)->text(QAccessible::Description) !=
            why);
  }

  // Formulas reach the reader as typed, in UTF-8: dots, subscripts and
  // superscript charges that no Latin-1 text holds.
  void NotationsBeyondLatin1() {
    // The same hydrate is written with two different dots and must give one mass, while the last
    // two rows cover subscripts alone and subscripts with a raised charge.
    const struct {
      const char* formula;
      const char* molar_mass;
    } formulas[] = {
        {"CuSO4·5H2O", "249.69"}, {"CuSO4⋅5H2O", "249.69"}, {"CoCl₂•6H₂O", "237.93"},
        {"H₂O", "18.02"},         {"SO₄²⁻", "96.06"},
    };
    for (const auto& each : formulas) {
      // setText does not move the focus, so the click is what makes sure that Return reaches the
      // formula field.
      Click(window_->formula_strip());
      window_->formula_edit()->setText(QString::fromUtf8(each.formula));
      Press(Qt::Key_Return);
      QCOMPARE(window_->molar_mass_edit()->text(), QString(each.molar_mass));
    }
    // The reason quotes the character as typed, and counts it as one.
    Click(window_->formula_strip());
    // The dot is the fourth character but begins at the sixth byte in UTF-8, since the subscript 2
    // takes three bytes. Expecting 4 therefore catches a place counted in bytes.
    window_->formula_edit()->setText(QString::fromUtf8("H₂O·"));
    Press(Qt::Key_Return);
    QCOMPARE(window_->molar_mass_edit()->text(), QString("ERROR!"));
    const QString why = window_->molar_mass_edit()->toolTip();
    QVERIFY2(why.startsWith(QString::fromUtf8("\"·\"")) && why.contains("at character 4"),
             qPrintable(why));
  }

  // Labelled atoms weigh their isotopes from the isotope table in the
  // working folder, read once a formula has a label.
  void LabelledAtomsWeighTheirIsotopes() {
    EnterFormula(*window_, "CO2");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("44.01"));
    QVERIFY(QFile::copy(PONDERA_ISOTOPES_TXT, QDir::current().filePath("isotopes.txt")));
    const struct {
      const char* formula;
      const char* molar_mass;
    } formulas[] = {
        {"CDCl3", "120.38"}, {"D2O", "20.03"}, {"[13C]O2", "45.00"}, {"¹³CO₂", "45.00"}};
    for (const auto& each : formulas) {
      Click(window_->formula_strip());
      window_->formula_edit()->setText(QString::fromUtf8(each.formula));
      Press(Qt::Key_Return);
      QCOMPARE(window_->molar_mass_edit()->text(), QString(each.molar_mass));
    }
    EnterFormula(*window_, "[99C]");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("ERROR!"));
    QVERIFY2(window_->molar_mass_edit()->toolTip().contains("mass numbers 9 to 22"),
             qPrintable(window_->molar_mass_edit()->toolTip()));
  }

  // Without an isotope table, only a labelled formula gives ERROR!, and
  // says why.
  void MissingIsotopeTableStopsOnlyLabels() {
    EnterFormula(*window_, "[13C]O2");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("ERROR!"));
    QVERIFY2(window_->molar_mass_edit()->toolTip().contains(
                 "there is no isotope table: isotopes.txt: File not found"),
             qPrintable(window_->molar_mass_edit()->toolTip()));
    EnterFormula(*window_, "CO2");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("44.01"));
  }

  // With the checklist open, an error puts the reason in it, one item
  // wrapped at words to the list's width, at the default size and a wider
  // one; the next formula's lines replace it.
  void OpenChecklistGivesTheReason() {
    EnterFormula(*window_, "H2O");
    QTRY_VERIFY(Shown(window_->checklist_window().frame()));
    EnterFormula(*window_, "Fe3+");
    const QString why = window_->molar_mass_edit()->toolTip();
    QVERIFY(why.startsWith("\"+\" at character 4"));
    QListWidget* list = window_->checklist_window().line_list();
    int narrow_height = 0;
    for (const int width : {0, 400}) {
      if (width > 0) {
        window_->checklist_window().resize(width, 125);
        QTRY_VERIFY(list->width() > 300);
      }
      QCOMPARE(ChecklistLines(*window_), QStringList{why});
      const QRect item = list->visualItemRect(list->item(0));
      QVERIFY(item.right() < list->viewport()->width());
      QVERIFY(item.height() > 2 * list->fontMetrics().height());
      if (width > 0) QVERIFY(item.height() < narrow_height);
      narrow_height = item.height();
    }
    EnterFormula(*window_, "H2O");
    QCOMPARE(ChecklistLines(*window_).first(), QString("Total: 3 atoms/groups"));
  }

  // From the first error on, the reason stands under the fields, wrapped
  // at words, without a hover and whatever the checklist option says; the
  // window grows by its lines and has its usual size again once the
  // g/mol field shows a molar mass.
  void ReasonLineUnderTheFields() {
    QLabel* line = window_->reason_label();
    WindowFrame& frame = window_->frame();
    const QSize usual(frame.OuterWidth(), frame.OuterHeight());
    QVERIFY(!line->isVisible());
    QVERIFY(ChooseMenu(*window_, "&Options", "&Checklist"));  // off
    EnterFormula(*window_, "Fe3+");
    QVERIFY(!Shown(window_->checklist_window().frame()));
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), window_->molar_mass_edit()->toolTip());
    QVERIFY(line->heightForWidth(line->width()) <= line->height());
    QVERIFY(line->height() >= 3 * line->fontMetrics().height());  // wrapped
    QVERIFY(line->geometry().bottom() < frame.ClientHeight() + window_->menuBar()->height());
    QVERIFY(line->geometry().right() < frame.ClientWidth());
    QCOMPARE(frame.OuterWidth(), usual.width());
    QVERIFY(window_->formula_edit()->y() >= window_->centralWidget()->height());
    QVERIFY(window_->formula_edit()->visibleRegion().isEmpty());
    EnterFormula(*window_, "H2O");
    QVERIFY(!line->isVisible());
    QCOMPARE(QSize(frame.OuterWidth(), frame.OuterHeight()), usual);
    QCOMPARE(window_->formula_edit()->y(), 80);
  }

  // The first click on the strip selects the whole formula; the next ones
  // place the caret where they are, and Shift extends the selection, until
  // a key is pressed.
  void ClicksOnTheStripPlaceTheCaret() {
    FieldEdit* field = window_->formula_edit();
    FormulaStrip* strip = window_->formula_strip();
    Type("CuSO4");
    const int after_cu = 2 + strip->Advance('C') + strip->Advance('u');
    const QPoint between_u_and_s(after_cu, 12);
    Click(strip, between_u_and_s);
    QCOMPARE(field->selectedText(), QString("CuSO4"));
    Click(strip, between_u_and_s);
    QCOMPARE(field->cursorPosition(), 2);
    QVERIFY(!field->hasSelectedText());
    QTest::mouseClick(strip, Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 12));
    QCOMPARE(field->selectedText(), QString("SO4"));
    Type(".");
    QCOMPARE(field->text(), QString("Cu."));
    Click(strip, between_u_and_s);
    QCOMPARE(field->selectedText(), QString("Cu."));
  }

  void ClicksOnStripAndClientAreaSelectFormula() {
    EnterFormula(*window_, "H2O");
    // Moves the focus away first; otherwise the formula field would still hold it from
    // EnterFormula and the click on the strip would prove nothing.
    Click(window_->grams_edit());
    Click(window_->formula_strip());
    QCOMPARE(QApplication::focusWidget(), window_->formula_edit());
    QCOMPARE(window_->formula_edit()->selectedText(), QString("H2O"));
    // The click selected H2O, so the typing replaces it instead of adding to it.
    Type("NaCl");
    QCOMPARE(window_->formula_edit()->text(), QString("NaCl"));

    Click(window_->moles_edit());
    Click(window_->centralWidget(), QPoint(60, 45));  // between the g/mol field and its label
    QCOMPARE(QApplication::focusWidget(), window_->formula_edit());
    QCOMPARE(window_->formula_edit()->selectedText(), QString("NaCl"));
  }

  void TabCyclesTheFourFields() {
    Click(window_->molar_mass_edit());
    // Field 4 is the formula field, which lies below the visible client area but still takes its
    // turn before Tab comes back to field 1.
    for (int next : {2, 3, 4, 1}) {
      Press(Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), FieldNo(*window_, next));
    }
  }

  void ClickSelectsQuantity() {
    TypeOver(window_->grams_edit(), "12.5");
    // Leaves the g field and comes back, so the selection must come from the second click and not
    // from the typing.
    Click(window_->moles_edit());
    Click(window_->grams_edit());
    QCOMPARE(window_->grams_edit()->selectedText(), QString("12.5"));
  }

  // The lists hold the texts of g/mol, g and mol in that order; enterIn and focus are field
  // numbers as FieldNo takes them.
  void QuantityEnterRules_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("enterIn");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focus");
    // 9.01 / 18.02 = 0.5, shown as 500.00E-3. Enter is pressed in the empty field, which receives
    // the result.
    QTest::newRow("mol from g/mol and g")
        << QStringList{"18.02", "9.01", ""} << 3 << QStringList{"18.02", "9.01", "500.00E-3"} << 3;
    // 10 / 0.5 = 20.00. An invalid text in another field is overwritten, and the focus follows the
    // result from field 2 to field 1.
    QTest::newRow("g/mol over an error text")
        << QStringList{"ERROR!", "10", "0.5"} << 2 << QStringList{"20.00", "10", "0.5"} << 1;
    // 58.44 * 0.5 = 29.220, with three decimals here against two in the rows above.
    QTest::newRow("g into the empty field")
        << QStringList{"58.44", "", "0.5"} << 2 << QStringList{"58.44", "29.220", "0.5"} << 2;
    QTest::newRow("all three valid: nothing")
        << QStringList{"1", "2", "3"} << 1 << QStringList{"1", "2", "3"} << 1;
    // The other two fields would be enough for a result, but a field with invalid text of its own
    // is left alone when Enter is pressed in it. Only an empty one is filled, as in the row before
    // last.
    QTest::newRow("own text invalid: nothing")
        << QStringList{"18.02", "abc", "0.5"} << 2 << QStringList{"18.02", "abc", "0.5"} << 2;
  }
  void QuantityEnterRules() {
    QFETCH(QStringList, before);
    QFETCH(int, enterIn);
    QFETCH(QStringList, after);
    QFETCH(int, focus);
    for (int i = 1; i <= 3; ++i) TypeOver(FieldNo(*window_, i), before[i - 1]);
    Click(FieldNo(*window_, enterIn));
    Press(Qt::Key_Return);
    const QStringList texts = {FieldNo(*window_, 1)->text(), FieldNo(*window_, 2)->text(),
                               FieldNo(*window_, 3)->text()};
    // Comparing all three texts also shows that the fields used as input keep what was typed, so
    // "10" does not become "10.00".
    QCOMPARE(texts, after);
    QCOMPARE(QApplication::focusWidget(), FieldNo(*window_, focus));
    QCOMPARE(FieldNo(*window_, focus)->selectedText(), FieldNo(*window_, focus)->text());
  }

  void OverflowShowsErrorBoxAndGoesOn() {
    TypeOver(window_->molar_mass_edit(), "18.02");
    // 1E39 is beyond the largest single-precision number, about 3.4E38.
    TypeOver(window_->grams_edit(), "1E39");
    Press(Qt::Key_Return);
    const std::vector<SeenDialog> dialogs = program_->TakeDialogs();
    // QCOMPARE leaves the test when it fails, so dialogs[0] is not read from an empty list.
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].title, QString("Pondera"));
    QCOMPARE(dialogs[0].text, QString("Floating point overflow."));
    QCOMPARE(dialogs[0].icon, QMessageBox::Critical);
    QCOMPARE(dialogs[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(window_->moles_edit()->text(), QString());
    // The program goes on where it was.
    QVERIFY(WaitForFocus(window_, window_->grams_edit()));
    // Every command reads the g field, so it fails the same way until the
    // number there is mended.
    TypeOver(window_->grams_edit(), "9.01");
    EnterFormula(*window_, "H2O");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("18.02"));
  }

  void MissingTableIsReportedAndWindowComesUp() {
    program_.reset();
    program_ = std::make_unique<RunningProgram>(RunningProgram::Table::kMissing);
    window_ = &program_->window();
    const std::vector<SeenDialog> dialogs = program_->TakeDialogs();
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].title, QString("Pondera"));
    QCOMPARE(dialogs[0].text, "File not found.\n" + QDir::current().filePath("periodic.txt"));
    QCOMPARE(dialogs[0].icon, QMessageBox::Critical);
    QVERIFY(program_->started());
    // Every formula's reason says why, and where the table was looked for.
    EnterFormula(*window_, "H2O");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("ERROR!"));
    const QString path = QDir::current().filePath("periodic.txt");
    QCOMPARE(window_->molar_mass_edit()->toolTip(),
             "\"H\" at character 1 is unknown: no element table was loaded from " + path);
    // In the open checklist, a path wider than the list is broken where the
    // list ends rather than cut: the item is as high as the path's pieces.
    window_->checklist_window().frame().Show();
    window_->checklist_window().resize(120, 125);
    EnterFormula(*window_, "H2O");
    QListWidget* list = window_->checklist_window().line_list();
    const int width = list->viewport()->width();
    QVERIFY(list->fontMetrics().horizontalAdvance(path) > width);
    QCOMPARE(ChecklistLines(*window_).join(""), window_->molar_mass_edit()->toolTip());
    const int pieces = (list->fontMetrics().horizontalAdvance(path) + width - 1) / width;
    QVERIFY(list->visualItemRect(list->item(0)).height() >=
            (pieces + 1) * list->fontMetrics().height());
  }

  void ChecklistOption() {
    EnterFormula(*window_, "CuSO4.5H2O");
    QTRY_VERIFY(Shown(window_->checklist_window().frame()));
    // Turning the option off hides the window at once, and that needs the
    // handler to see the mark as it was before the click.
    QVERIFY(ChooseMenu(*window_, "&Options", "&Checklist"));
    QVERIFY(!window_->checklist_action()->isChecked());
    QVERIFY(!Shown(window_->checklist_window().frame()));
    EnterFormula(*window_, "H2O");
    QCOMPARE(window_->molar_mass_edit()->text(), QString("18.02"));
    // With the option off the mass is still worked out, but the checklist is neither shown nor
    // filled.
    QVERIFY(ChecklistLines(*window_).isEmpty());
    QVERIFY(!Shown(window_->checklist_window().frame()));

    QVERIFY(ChooseMenu(*window_, "&Options", "&Checklist"));
    QVERIFY(window_->checklist_action()->isChecked());
    // Turning the option on again must not open the window by itself; the wait leaves time for
    // that to show. Only the next formula opens it.
    QTest::qWait(20);
    QVERIFY(!Shown(window_->checklist_window().frame()));
    EnterFormula(*window_, "H2O");
    QTRY_VERIFY(Shown(window_->checklist_window().frame()));
    // The total, the blank line, and one line each for H and O.
    QCOMPARE(ChecklistLines(*window_).size(), 4);
  }

  void AbbreviationsOptionAndCloseBox() {
    QVERIFY(ChooseMenu(*window_, "&Options", "Show &abbrieviations"));
    QVERIFY(window_->show_abbreviations_action()->isChecked());
    QTRY_VERIFY(Shown(window_->abbreviations_window().frame()));
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    Type("H");
    QCOMPARE(window_->formula_edit()->text(), QString("H"));

    // The close box hides the window but leaves the option marked, which is why the next key may
    // bring it back.
    CloseBox(&window_->abbreviations_window());
    QVERIFY(!Shown(window_->abbreviations_window().frame()));
    QVERIFY(window_->show_abbreviations_action()->isChecked());
    // Shift enters no character, so the formula stays "H" while the window returns.
    Press(Qt::Key_Shift);  // any key going down brings it back
    QVERIFY(Shown(window_->abbreviations_window().frame()));
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    // The result is H2O and not 2O, so getting the focus back must not have selected the "H"
    // already typed.
    Type("2O");
    QCOMPARE(window_->formula_edit()->text(), QString("H2O"));

    QVERIFY(ChooseMenu(*window_, "&Options", "Show &abbrieviations"));
    QVERIFY(!window_->show_abbreviations_action()->isChecked());
    QVERIFY(!Shown(window_->abbreviations_window().frame()));
    // The same key with the option off shows that it is the mark, not the key alone, that brings
    // the window back.
    Press(Qt::Key_Shift);
    QVERIFY(!Shown(window_->abbreviations_window().frame()));
  }

  void MarkChangesOnlyInTheHandler() {
    // Qt flips a checkable action's mark before the handler runs; a handler
    // that ends early, here by an error, must leave the mark as it was.
    QMenu menu;
    int runs = 0;
    QAction* action = AddMenuCommand(&menu, "&Test", [&runs] {
      ++runs;
      throw FloatOverflowError();
    });
    action->setCheckable(true);
    action->setChecked(true);
    action->trigger();
    // The handler did run, so the mark did not stay merely because nothing happened. The error
    // also ended in a dialog instead of leaving trigger().
    QCOMPARE(runs, 1);
    QVERIFY(action->isChecked());
    const std::vector<SeenDialog> dialogs = program_->TakeDialogs();
    QCOMPARE(dialogs.size(), std::size_t(1));
    QCOMPARE(dialogs[0].text, QString("Floating point overflow."));
  }

  void KeyboardMenuKeepsFormulaSelected() {
    EnterFormula(*window_, "CuSO4.5H2O");
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    // Alt+O opens the Options menu by its marked letter, and A then chooses "Show
    // &abbrieviations". The key must wait until the menu is visible.
    Press(Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(window_->options_menu()->isVisible());
    Press(Qt::Key_A);
    QTRY_VERIFY(Shown(window_->abbreviations_window().frame()));
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    // Replaces the old formula only if its selection outlived both the menu and the new window.
    Type("H2O");
    QCOMPARE(window_->formula_edit()->text(), QString("H2O"));
  }

  void SaveResetAndExitCommands() {
    QVERIFY(ChooseMenu(*window_, "&Options", "&Save prefs at close"));
    QVERIFY(!window_->save_prefs_action()->isChecked());
    // The second choice puts the mark back, so both directions are covered.
    QVERIFY(ChooseMenu(*window_, "&Options", "&Save prefs at close"));
    QVERIFY(window_->save_prefs_action()->isChecked());

    QVERIFY(ChooseMenu(*window_, "&Options", "&Reset prefs"));
    QCOMPARE(program_->resets(), 1);
    QVERIFY(ChooseMenu(*window_, "&File", "&Exit"));
    QCOMPARE(program_->exits(), 1);
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  // Points into program_ and is not owned.
  MainWindow* window_ = nullptr;
};

}  // namespace pondera

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(pondera::TestMainWindow)
#include "mainwindow_test.moc"
