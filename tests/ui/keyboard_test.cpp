// SPDX-License-Identifier: GPL-3.0-or-later
// The windows by keyboard alone: F1 opens the help page about the field or
// window the keyboard is in, Esc closes a secondary window as its close box
// does, and every menu item has an access key of its own.
#include "tests/support/uitesting.h"

#include "ui/mainwindow.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace pondera {

namespace {

// The outer rectangle, frame included, so comparing two of these catches a change of size as well
// as a move.
QRect Place(const WindowFrame& frame) {
  return QRect(frame.Left(), frame.Top(), frame.OuterWidth(), frame.OuterHeight());
}

// The one page of the help window in sight, or -1.
int PageShown(HelpWindow& help) {
  // A hidden help window counts as no page, so a caller waiting for a page number also waits for
  // the window to appear.
  if (!help.isVisible()) return -1;
  int shown = -1;
  // Relies on the pages being numbered 0 to 4; a page added beyond these has to be counted here
  // too, or it would read as -1.
  for (int i = 0; i < 5; ++i) {
    if (!help.page(HelpPage(i))->isVisible()) continue;
    // Two pages in sight at once are an error, not a choice: with pages 1 and 3 visible, `shown`
    // is 1 when the loop reaches 3, and the result is -1, which matches no page.
    if (shown != -1) return -1;
    shown = i;
  }
  return shown;
}

}  // namespace

// Each test, and each data row, gets a program of its own from init(), so no formula, window place
// or menu mark carries over to the next.
class TestKeyboard : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<RunningProgram>();
    window_ = &program_->window();
    // Keys go to the active window, so a test that began without the main window active would fail
    // for a misleading reason.
    QVERIFY(program_->started());
  }
  void cleanup() { FinishProgram(program_); }

  void HelpKeyOpensThePageAboutTheFocus_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<HelpPage>("page");
    QTest::newRow("formula field") << "formula" << HelpPage::kFindMolarWeight;
    QTest::newRow("strip") << "strip" << HelpPage::kFindMolarWeight;
    QTest::newRow("g/mol field") << "g/mol" << HelpPage::kCalculateMolOrGram;
    QTest::newRow("g field") << "g" << HelpPage::kCalculateMolOrGram;
    QTest::newRow("mol field") << "mol" << HelpPage::kCalculateMolOrGram;
    QTest::newRow("checklist") << "checklist" << HelpPage::kFindMolarWeight;
    QTest::newRow("abbreviations") << "abbreviations" << HelpPage::kAbbreviations;
  }
  void HelpKeyOpensThePageAboutTheFocus() {
    QFETCH(QString, where);
    QFETCH(HelpPage, page);
    HelpWindow& help = window_->help_window();
    // Another page is open already, behind the main window once that is
    // active again: F1 turns it to the right page and brings it forward.
    help.ShowPage(HelpPage::kAbout);
    QTRY_VERIFY(help.isActiveWindow());
    // Taken before the page is turned, to show later that F1 leaves the window where it stood.
    const QRect place = Place(help.frame());

    window_->frame().Activate();
    QTRY_VERIFY(window_->isActiveWindow());
    const struct {
      const char* where;
      QWidget* clicked;
      QWidget* focused;
    } fields[] = {
        {"strip", window_->formula_strip(), window_->formula_edit()},
        {"g/mol", window_->molar_mass_edit(), window_->molar_mass_edit()},
        {"g", window_->grams_edit(), window_->grams_edit()},
        {"mol", window_->moles_edit(), window_->moles_edit()},
    };
    // Handles only the rows named in the table; "formula", "checklist" and "abbreviations" match
    // nothing here and are set up below.
    for (const auto& field : fields) {
      if (where != field.where) continue;
      Click(field.clicked);
      // For the strip the focus must land in the formula field, which is why both rows expect the
      // same page.
      QCOMPARE(QApplication::focusWidget(), field.focused);
    }
    if (where == "formula") window_->FocusField(window_->formula_edit());
    if (where == "checklist") {
      Click(window_->formula_strip());
      Type("H2O");
      Press(Qt::Key_Return);
      QTRY_VERIFY(window_->checklist_window().isVisible());
      // The checklist is made active explicitly, since F1 must be pressed there and not in the
      // main window.
      window_->checklist_window().frame().Activate();
      QTRY_VERIFY(window_->checklist_window().isActiveWindow());
    } else if (where == "abbreviations") {
      window_->abbreviations_window().frame().Show();
      QTRY_VERIFY(window_->abbreviations_window().isActiveWindow());
    } else {
      QTRY_VERIFY(window_->isActiveWindow());
    }
    // Read after the set-up, because the checklist row has typed "H2O" by now.
    const QString formula = window_->formula_edit()->text();
    Press(Qt::Key_F1);
    QTRY_COMPARE(PageShown(help), int(page));
    QTRY_VERIFY(help.isActiveWindow());
    QCOMPARE(Place(help.frame()), place);
    // The key is not typed into the formula.
    QCOMPARE(window_->formula_edit()->text(), formula);
  }

  void EscapeDoesWhatTheCloseBoxDoes_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("checklist") << "checklist";
    QTest::newRow("abbreviations") << "abbreviations";
    QTest::newRow("help") << "help";
  }
  void EscapeDoesWhatTheCloseBoxDoes() {
    QFETCH(QString, window);
    // Both pointers mean the same window: `shown` answers for visibility and activation, `frame`
    // for its place.
    QMainWindow* shown = nullptr;
    WindowFrame* frame = nullptr;
    if (window == "checklist") {
      Click(window_->formula_strip());
      Type("H2O");
      Press(Qt::Key_Return);
      shown = &window_->checklist_window();
      frame = &window_->checklist_window().frame();
    } else if (window == "abbreviations") {
      QVERIFY(ChooseMenu(*window_, "&Options", "Show &abbrieviations"));
      shown = &window_->abbreviations_window();
      frame = &window_->abbreviations_window().frame();
    } else {
      Press(Qt::Key_F1);
      shown = &window_->help_window();
      frame = &window_->help_window().frame();
    }
    QTRY_VERIFY(shown->isVisible());
    // The shift makes the place differ from the one the window opened at, so a window that merely
    // went back to its opening place would fail the last comparison.
    frame->SetLeft(frame->Left() - 7);  // a place of the user's own, whole on the screen
    frame->Activate();
    QTRY_VERIFY(shown->isActiveWindow());
    const QRect place = Place(*frame);
    // Noted after the window is open, since opening it may itself change a mark; only Esc is under
    // test.
    const bool marks[] = {window_->checklist_action()->isChecked(),
                          window_->show_abbreviations_action()->isChecked(),
                          window_->save_prefs_action()->isChecked()};

    Press(Qt::Key_Escape);
    QTRY_VERIFY(!shown->isVisible());
    QCOMPARE(Place(*frame), place);
    QCOMPARE(window_->checklist_action()->isChecked(), marks[0]);
    QCOMPARE(window_->show_abbreviations_action()->isChecked(), marks[1]);
    QCOMPARE(window_->save_prefs_action()->isChecked(), marks[2]);
    QVERIFY(window_->isVisible());

    // Shown again, it is where it was closed.
    frame->Show();
    QTRY_VERIFY(shown->isVisible());
    QCOMPARE(Place(*frame), place);
  }

  void EscapeLeavesTheMainWindowOpen() {
    Click(window_->formula_strip());
    Type("H2");
    Press(Qt::Key_Escape);
    // The window is visible already, so a QTRY_VERIFY would pass at once; the wait gives a late
    // close time to happen.
    QTest::qWait(20);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->formula_edit()->text(), QString("H2"));
  }

  // Each item's access key is its own in its menu, and the one caption an
  // item had is kept, with the "&" added where it had none.
  void EveryMenuItemHasItsOwnAccessKey() {
    for (QAction* title : window_->menuBar()->actions()) {
      // Started afresh for each menu: the same letter may serve in two menus, but not twice in
      // one.
      QStringList keys;
      for (QAction* item : title->menu()->actions()) {
        if (item->isSeparator()) continue;
        const QString caption = item->text();
        QCOMPARE(caption.count('&'), 1);
        const qsizetype at = caption.indexOf('&');
        // The length is tested first, so a caption ending in "&" fails here instead of being read
        // past its end.
        QVERIFY2(at + 1 < caption.size() && caption[at + 1].isLetter(), qPrintable(caption));
        // Lower case makes "&S" and "&s" clash, as they are the same key to the user; "Show
        // &abbrieviations" gives "a".
        const QString key = caption.mid(at + 1, 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(title->text() + " > " + caption));
        keys << key;
      }
    }
  }

  // "Abbrieviations" answers to B because "About" has A in the same menu.
  void AccessKeysChooseTheirItem_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<HelpPage>("page");
    QTest::newRow("Find molar weight") << int(Qt::Key_F) << HelpPage::kFindMolarWeight;
    QTest::newRow("Calculate mol or gram") << int(Qt::Key_C) << HelpPage::kCalculateMolOrGram;
    QTest::newRow("Options") << int(Qt::Key_O) << HelpPage::kOptions;
    QTest::newRow("Abbrieviations") << int(Qt::Key_B) << HelpPage::kAbbreviations;
    QTest::newRow("About") << int(Qt::Key_A) << HelpPage::kAbout;
  }
  void AccessKeysChooseTheirItem() {
    QFETCH(int, key);
    QFETCH(HelpPage, page);
    Press(Qt::Key_H, Qt::AltModifier);
    // The letter is pressed only once the menu is open; earlier it would go to the main window
    // instead.
    QTRY_VERIFY(window_->help_menu()->isVisible());
    Press(key);
    QTRY_COMPARE(PageShown(window_->help_window()), int(page));
  }

  void SavePrefsByItsAccessKey() {
    // The mark is set at the start, so the first choice clears it and the second sets it again.
    for (const bool mark : {false, true}) {
      Press(Qt::Key_O, Qt::AltModifier);
      QTRY_VERIFY(window_->options_menu()->isVisible());
      Press(Qt::Key_S);
      QTRY_VERIFY(!window_->options_menu()->isVisible());
      QCOMPARE(window_->save_prefs_action()->isChecked(), mark);
      window_->frame().Activate();
      // The second round needs the main window active again, or its Alt+O might not reach the menu
      // bar.
      QVERIFY(WaitForFocus(window_, window_->formula_edit()));
    }
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  MainWindow* window_ = nullptr;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestKeyboard)
#include "keyboard_test.moc"
