// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools menu and what every tool window gets from it: its menu item,
// Esc, F1 on its own help page, the formula after Enter, and its place,
// shown state and entries from and back to Tools.ini's settings.
#include "tests/support/uitesting.h"

#include "ui/mainwindow.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

namespace pondera {

namespace {

void EnterFormula(MainWindow& window, const QString& formula) {
  Click(window.formula_strip());
  Type(formula);
  Press(Qt::Key_Return);
}

QRect Place(WindowFrame& frame) {
  return QRect(frame.Left(), frame.Top(), frame.OuterWidth(), frame.OuterHeight());
}

}  // namespace

class TestToolWindows : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<RunningProgram>();
    window_ = &program_->window();
    masses_ = &window_->masses_window();
  }
  void cleanup() { FinishProgram(program_); }

  // The Tools menu comes after File, Options and Help, on the same row of the
  // menu bar: the main window keeps its size.
  void ToolsMenuStandsLastOnTheMenuRow() {
    QMenuBar* bar = window_->menuBar();
    const QList<QAction*> menus = bar->actions();
    QCOMPARE(menus.last()->text(), QString("&Tools"));
    QCOMPARE(bar->actionGeometry(menus.last()).top(), bar->actionGeometry(menus.first()).top());
    QCOMPARE(window_->centralWidget()->size(), QSize(258, 54));
  }

  void MenuItemShowsTheWindowAndEscapeHidesIt() {
    QVERIFY(!masses_->isVisible());
    QVERIFY(ChooseMenu(*window_, "&Tools", "&Masses"));
    QTRY_VERIFY(masses_->isActiveWindow());
    QCOMPARE(masses_->windowTitle(), QString("Masses"));
    Press(Qt::Key_Escape);
    QTRY_VERIFY(!masses_->isVisible());
    QVERIFY(window_->isVisible());
  }

  void AccessKeysOpenTheWindow() {
    window_->frame().Activate();
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    Press(Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(window_->tools_menu()->isVisible());
    Press(Qt::Key_M);
    QTRY_VERIFY(masses_->isActiveWindow());
  }

  void F1ShowsItsOwnHelpPage() {
    masses_->frame().Show();
    QTRY_VERIFY(masses_->isActiveWindow());
    Press(Qt::Key_F1);
    HelpWindow& help = window_->help_window();
    QTRY_VERIFY(help.isActiveWindow());
    QCOMPARE(help.windowTitle(), QString("Help: Masses"));
    // Only its own page shows; the other five are hidden.
    for (const HelpPage page : {HelpPage::kFindMolarWeight, HelpPage::kCalculateMolOrGram,
                                HelpPage::kOptions, HelpPage::kAbbreviations, HelpPage::kAbout}) {
      QVERIFY(!help.page(page)->isVisible());
    }
    // The other pages still show as they did.
    window_->help_window().ShowPage(HelpPage::kOptions);
    QCOMPARE(help.windowTitle(), QString("Help: Options"));
    QVERIFY(help.page(HelpPage::kOptions)->isVisible());
  }

  // The last item of the Tools menu shows the page on writing formulas. It
  // keeps the window's font and scrolls, and every example it gives reads
  // as it says: all of them to a molar mass but the two it warns about.
  void WritingFormulasPage() {
    QVERIFY(ChooseMenu(*window_, "&Tools", "&Writing formulas"));
    HelpWindow& help = window_->help_window();
    QTRY_VERIFY(help.isActiveWindow());
    QCOMPARE(help.windowTitle(), QString("Help: Writing formulas"));
    QPlainTextEdit* page = nullptr;
    for (QPlainTextEdit* each : help.centralWidget()->findChildren<QPlainTextEdit*>()) {
      if (each->isVisible()) {
        QVERIFY(page == nullptr);
        page = each;
      }
    }
    QVERIFY(page != nullptr);
    QCOMPARE(page->accessibleName(), QString("Writing formulas:"));
    QCOMPARE(page->font().pixelSize(), help.font().pixelSize());
    QVERIFY(page->verticalScrollBar()->isVisible());
    const QString text = page->toPlainText();
    for (const char* heard : {"Co", "CO", "H2O", "H\u2082O", "Ca(OH)2", "K3[Fe(CN)6]", "CuSO4.5H2O",
                              "2H2O", "Na+", "OH-", "Fe+++", "SO4^2-", "SO4{2-}",
                              "SO\u2084\u00b2\u207b", "Fe^3+", "Fe3+", "Fe(III)", "FeCl3"}) {
      const QString example = QString::fromUtf8(heard);
      QVERIFY2(text.contains(example), heard);
      window_->formula_edit()->setText(example);
      window_->frame().Activate();
      QVERIFY(WaitForFocus(window_, window_->formula_edit()));
      Press(Qt::Key_Return);
      const bool warned = example == "Fe3+" || example == "Fe(III)";
      QVERIFY2((window_->molar_mass_edit()->text() == "ERROR!") == warned, heard);
    }
  }

  void FollowsTheFormulaAfterEnter() {
    masses_->frame().Show();
    window_->frame().Activate();
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    EnterFormula(*window_, "H2O");
    QCOMPARE(masses_->formula_label()->text(), QString("H2O"));
    QCOMPARE(masses_->average_label()->text(), QString("18.02 g/mol"));
    // The keyboard stays in the formula field.
    QVERIFY(WaitForFocus(window_, window_->formula_edit()));
  }

  // Place, shown state and entries go out and come back; sections of
  // windows this build does not have stay as they were.
  void SettingsComeBackAsTheyWereKept() {
    ToolWindows& tools = window_->tool_windows();
    masses_->frame().SetLeft(101);
    masses_->frame().SetTop(122);
    masses_->frame().SetOuterWidth(420);
    masses_->frame().SetOuterHeight(340);
    masses_->frame().Show();
    masses_->ion_chooser()->setCurrentText("[M+Na]+");
    masses_->resolution_chooser()->setCurrentIndex(2);
    const ToolsSettings kept = tools.Kept({{"Later", {{"Key", "text"}}}});
    QCOMPARE(kept.at("Later").at("Key"), std::string("text"));
    QCOMPARE(kept.at("Masses").at("Place"), std::string("101 122 420 340"));
    QCOMPARE(kept.at("Masses").at("Shown"), std::string("1"));
    QCOMPARE(kept.at("Masses").at("Ion"), std::string("[M+Na]+"));
    QCOMPARE(kept.at("Masses").at("Resolution"), std::string("100000"));

    masses_->frame().Hide();
    tools.ResetPlaces();
    masses_->ion_chooser()->setCurrentIndex(0);
    masses_->resolution_chooser()->setCurrentIndex(0);
    tools.Restore(kept);
    QCOMPARE(Place(masses_->frame()), QRect(101, 122, 420, 340));
    QCOMPARE(masses_->ion_chooser()->currentText(), QString("[M+Na]+"));
    QCOMPARE(masses_->resolution_chooser()->currentIndex(), 2);
    QVERIFY(!masses_->isVisible());
    tools.ShowKeptShown(kept);
    QVERIFY(masses_->isVisible());
  }

  // A place that makes no sense is passed over: the window stays where it
  // was, and the rest of the section still counts; a resolution not on
  // offer and a shown state other than "1" keep their defaults.
  void BadPlacesKeepTheDefault_data() {
    QTest::addColumn<QString>("place");
    QTest::newRow("three numbers") << "1 2 3";
    QTest::newRow("five numbers") << "1 2 3 4 5";
    QTest::newRow("a word") << "1 2 wide 4";
    QTest::newRow("a negative width") << "1 2 -3 4";
    QTest::newRow("a size beyond 65535") << "1 2 65536 4";
    QTest::newRow("a position beyond reach") << "16777216 2 300 200";
    QTest::newRow("a number beyond 64 bits") << "99999999999999999999 2 300 200";
    QTest::newRow("empty") << "";
  }
  void BadPlacesKeepTheDefault() {
    QFETCH(QString, place);
    const QRect first = Place(masses_->frame());
    const ToolsSettings settings = {{"Masses",
                                     {{"Place", place.toStdString()},
                                      {"Ion", "[M-H]-"},
                                      {"Shown", "yes"},
                                      {"Resolution", "7"}}}};
    window_->tool_windows().Restore(settings);
    window_->tool_windows().ShowKeptShown(settings);
    QCOMPARE(Place(masses_->frame()), first);
    QCOMPARE(masses_->ion_chooser()->currentText(), QString("[M-H]-"));
    QCOMPARE(masses_->resolution_chooser()->currentIndex(), 0);
    QVERIFY(!masses_->isVisible());
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  MainWindow* window_ = nullptr;
  MassesWindow* masses_ = nullptr;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestToolWindows)
#include "toolwindows_test.moc"
