// SPDX-License-Identifier: GPL-3.0-or-later
// The Solutions window driven as a user drives it: its Tools menu item, the
// formula after Enter, values typed with their units into its fields, the
// hydrate's anhydrous figure beside it, the messages under a part, Copy,
// and its entries kept in Tools.ini's settings; and the checklist's
// uncertainty line behind its Tools item.
#include "tests/support/uitesting.h"

#include "ui/mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>

namespace pondera {

namespace {

using Entry = SolutionsWindow::Entry;
using Part = SolutionsWindow::Part;

void EnterFormula(MainWindow& window, const QString& formula) {
  Click(window.formula_strip());
  Type(formula);
  Press(Qt::Key_Return);
}

// Types `text` over what a field of the Solutions window holds, key by key.
void TypeInto(QLineEdit* field, const QString& text) {
  Click(field);
  field->selectAll();
  if (text.isEmpty()) Press(Qt::Key_Backspace);
  Type(text);
}

QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

}  // namespace

class TestSolutionsWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<RunningProgram>();
    window_ = &program_->window();
    solutions_ = &window_->solutions_window();
  }
  void cleanup() { FinishProgram(program_); }

  void OpensFromToolsAndFollowsTheFormula() {
    QVERIFY(ChooseMenu(*window_, "&Tools", "&Solutions"));
    QTRY_VERIFY(solutions_->isActiveWindow());
    QCOMPARE(solutions_->formula_label()->text(),
             QString("Type a formula in the main window and press Enter."));
    window_->frame().Activate();
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    EnterFormula(*window_, QString::fromUtf8("CuSO4\xC2\xB7"
                                             "5H2O"));
    QCOMPARE(solutions_->formula_label()->text(), QString::fromUtf8("CuSO4\xC2\xB7"
                                                                    "5H2O: 249.69 g/mol"));
    // The keyboard stays in the formula field.
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
  }

  void F1ShowsItsHelpAndEscapeClosesIt() {
    solutions_->frame().Show();
    QTRY_VERIFY(solutions_->isActiveWindow());
    Press(Qt::Key_F1);
    QTRY_COMPARE(window_->help_window().windowTitle(), QString("Help: Solutions"));
    solutions_->frame().Activate();
    QTRY_VERIFY(solutions_->isActiveWindow());
    Press(Qt::Key_Escape);
    QTRY_VERIFY(!solutions_->isVisible());
  }

  // 250 mL of 0.1 M from the pentahydrate, and from the anhydrous salt
  // beside it; typed in as a user types, the figures follow each key.
  void WeighsTheHydrateAndTheAnhydrousSalt() {
    EnterFormula(*window_, "CuSO4.5H2O");
    solutions_->frame().Show();
    QTRY_VERIFY(solutions_->isActiveWindow());
    TypeInto(solutions_->entry(Entry::kConcentration), "0.1 M");
    QCOMPARE(solutions_->mass_label()->text(), QString("-"));
    TypeInto(solutions_->entry(Entry::kFinalVolume), "250 mL");
    QCOMPARE(solutions_->mass_label()->text(), QString("6.242 g of CuSO4.5H2O"));
    QVERIFY(solutions_->anhydrous_mass_label()->isVisible());
    QCOMPARE(solutions_->anhydrous_mass_label()->text(), QString("3.990 g of anhydrous CuSO4"));
    TypeInto(solutions_->entry(Entry::kPurity), "98 %");
    QCOMPARE(solutions_->mass_label()->text(), QString("6.370 g of CuSO4.5H2O"));
    QCOMPARE(solutions_->anhydrous_mass_label()->text(), QString("4.072 g of anhydrous CuSO4"));
    TypeInto(solutions_->entry(Entry::kMassWeighed), "6.242 g");
    TypeInto(solutions_->entry(Entry::kMadeVolume), "250 mL");
    QCOMPARE(solutions_->made_label()->text(), QString("98.00 mM weighed as CuSO4.5H2O"));

    // A formula without water parts has one figure.
    window_->frame().Activate();
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    EnterFormula(*window_, "NaCl");
    QCOMPARE(solutions_->mass_label()->text(), QString("1.491 g of NaCl"));
    QVERIFY(solutions_->anhydrous_mass_label()->isHidden());
  }

  void StockAndDilution() {
    EnterFormula(*window_, "HCl");
    solutions_->frame().Show();
    QTRY_VERIFY(solutions_->isActiveWindow());
    TypeInto(solutions_->entry(Entry::kMassFraction), "37 %");
    TypeInto(solutions_->entry(Entry::kDensity), "1.19 g/mL");
    QCOMPARE(solutions_->molarity_label()->text(), QString("12.08 M"));
    TypeInto(solutions_->entry(Entry::kStockTarget), "1 M");
    TypeInto(solutions_->entry(Entry::kStockTargetVolume), "1 L");
    QCOMPARE(solutions_->stock_volume_label()->text(),
             QString("82.81 mL of the stock, made up to 1.000 L"));
    TypeInto(solutions_->entry(Entry::kDilutionStock), "1 M");
    TypeInto(solutions_->entry(Entry::kDilutionTarget), "100 mM");
    TypeInto(solutions_->entry(Entry::kDilutionVolume), "100 mL");
    QCOMPARE(solutions_->dilution_label()->text(),
             QString("10.00 mL of stock and 90.00 mL of diluent"));
    TypeInto(solutions_->entry(Entry::kDilutionTarget), "2 M");
    QCOMPARE(solutions_->dilution_label()->text(), QString("-"));
    QVERIFY(solutions_->message(Part::kDilution)->isVisible());
    QCOMPARE(solutions_->message(Part::kDilution)->text(),
             QString("the target concentration is above the stock's: diluting cannot reach it"));

    QTest::mouseClick(solutions_->copy_button(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("HCl: 36.46 g/mol\nStock molarity: 12.08 M\n"
                     "Stock to take: 82.81 mL of the stock, made up to 1.000 L\n"));
  }

  // A text that does not fit is said on the line under its field, and a
  // screen reader on the field hears it; what a part lacks as a whole is
  // said under the part.
  void BadUnitsSayWhyAtTheirField() {
    solutions_->frame().Show();
    QTRY_VERIFY(solutions_->isActiveWindow());
    QLineEdit* volume = solutions_->entry(Entry::kFinalVolume);
    QLabel* at_volume = solutions_->field_message(Entry::kFinalVolume);
    TypeInto(volume, "250");
    const QString needs_unit = QString::fromUtf8("\"250\" needs a unit: L, mL or \xC2\xB5L");
    QVERIFY(at_volume->isVisible());
    QCOMPARE(at_volume->text(), needs_unit);
    QCOMPARE(volume->accessibleDescription(), needs_unit);
    QVERIFY(!solutions_->message(Part::kWeigh)->isVisible());
    QCOMPARE(solutions_->mass_label()->text(), QString("-"));
    TypeInto(volume, "250 mL");
    QVERIFY(!at_volume->isVisible());
    QCOMPARE(volume->accessibleDescription(), QString());
    TypeInto(solutions_->entry(Entry::kConcentration), "0.1 M");
    // Now only the formula is missing.
    QLabel* message = solutions_->message(Part::kWeigh);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(),
             QString("Needs a formula: type one in the main window and press Enter."));
    QVERIFY(!solutions_->message(Part::kDilution)->isVisible());

    // The purity counts for both weighings; a wrong one is said once, at it.
    TypeInto(solutions_->entry(Entry::kPurity), "0.98");
    QVERIFY(solutions_->field_message(Entry::kPurity)->isVisible());
    QVERIFY(solutions_->field_message(Entry::kPurity)->text().startsWith("\"0.98\" would be read"));
    QVERIFY(!message->isVisible());
    QVERIFY(!solutions_->message(Part::kMade)->isVisible());
  }

  void EntriesAreKeptAndComeBack() {
    TypeInto(solutions_->entry(Entry::kConcentration), "");
    solutions_->entry(Entry::kConcentration)->setText("5 mM");
    solutions_->entry(Entry::kDensity)->setText("1.84 g/mL");
    const ToolsSettings kept = window_->tool_windows().Kept({});
    QCOMPARE(kept.at("Solutions").at("Concentration"), std::string("5 mM"));
    QCOMPARE(kept.at("Solutions").at("Density"), std::string("1.84 g/mL"));
    solutions_->entry(Entry::kConcentration)->clear();
    solutions_->entry(Entry::kDensity)->clear();
    window_->tool_windows().Restore(kept);
    QCOMPARE(solutions_->entry(Entry::kConcentration)->text(), QString("5 mM"));
    QCOMPARE(solutions_->entry(Entry::kDensity)->text(), QString("1.84 g/mL"));
  }

  // The checklist has its usual lines until the Tools item asks for the line.
  void ChecklistUncertaintyLineOnlyWhenAsked() {
    QAction* option = window_->checklist_uncertainty().action();
    QVERIFY(!option->isChecked());
    EnterFormula(*window_, "C6H12O6");
    QListWidget* list = window_->checklist_window().line_list();
    const QStringList plain = {"Total: 24 atoms/groups", " ", "12 H  ( Hydrogen)", "6 C  ( Carbon)",
                               "6 O  ( Oxygen)"};
    QCOMPARE(Lines(list), plain);
    QVERIFY(ChooseMenu(*window_, "&Tools", "Show &uncertainty in checklist"));
    QVERIFY(option->isChecked());
    QCOMPARE(Lines(list), plain + QStringList{QString::fromUtf8("Uncertainty: \xC2\xB1"
                                                                "0.0038 g/mol")});
    window_->frame().Activate();
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    EnterFormula(*window_, "Tc");
    QCOMPARE(Lines(list).last(),
             QString("Uncertainty: unknown (Tc has no standard atomic weight)"));
    QVERIFY(ChooseMenu(*window_, "&Tools", "Show &uncertainty in checklist"));
    QCOMPARE(Lines(list), (QStringList{"Total: 1 atoms/groups", " ", "1 Tc ( Technetium)"}));
    // Its mark goes to Tools.ini's settings and comes back.
    option->setChecked(true);
    const ToolsSettings kept = window_->checklist_uncertainty().Kept({});
    QCOMPARE(kept.at("Checklist").at("Uncertainty"), std::string("1"));
    option->setChecked(false);
    window_->checklist_uncertainty().Restore(kept);
    QVERIFY(option->isChecked());
    option->setChecked(false);
    QVERIFY(window_->checklist_uncertainty().Kept(kept).empty());
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  MainWindow* window_ = nullptr;
  SolutionsWindow* solutions_ = nullptr;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestSolutionsWindow)
#include "solutionswindow_test.moc"
