// SPDX-License-Identifier: GPL-3.0-or-later
// The checklist, abbreviations and help windows: their default places and
// outer sizes, the resize rule, the fixed abbreviation list and the five
// help pages behind the Help menu.
#include "tests/support/uitesting.h"

#include "ui/mainwindow.h"

#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace pondera {

namespace {

// Uses the outer size, frame included, so it is larger than what Size gives for the widget inside.
QRect Place(const WindowFrame& frame) {
  return QRect(frame.Left(), frame.Top(), frame.OuterWidth(), frame.OuterHeight());
}

QSize Size(const QWidget* widget) { return widget->size(); }

// split keeps empty parts, so a text ending in a line break gives an empty last line, and even an
// empty text gives one line.
std::vector<std::string> Lines(const QPlainTextEdit* text) {
  std::vector<std::string> lines;
  for (const QString& line : text->toPlainText().split(QChar('\n'))) {
    lines.push_back(line.toStdString());
  }
  return lines;
}

// HelpCommands goes through this list to check that no other page is visible, so a page left out
// of it would escape that check.
constexpr HelpPage kAllPages[] = {HelpPage::kFindMolarWeight, HelpPage::kCalculateMolOrGram,
                                  HelpPage::kOptions, HelpPage::kAbbreviations, HelpPage::kAbout};

}  // namespace

// The three window pointers belong to the main window inside program_. init sets them again for
// every test and data row, and they are not valid after cleanup.
class TestSecondaryWindows : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<RunningProgram>();
    checklist_ = &program_->window().checklist_window();
    abbreviations_ = &program_->window().abbreviations_window();
    help_ = &program_->window().help_window();
  }
  void cleanup() { FinishProgram(program_); }

  void DefaultPlacesAndSizes() {
    QCOMPARE(checklist_->windowTitle(), QString("Checklist"));
    QCOMPARE(abbreviations_->windowTitle(), QString("Abbrieviations"));
    QCOMPARE(help_->windowTitle(), QString("Help"));
    QCOMPARE(Place(checklist_->frame()), QRect(142, 108, 193, 125));
    // The frame takes 8 pixels of the width and 28 of the height: 193 - 8 = 185 and 125 - 28 = 97.
    // The abbreviations window follows the same sum.
    QCOMPARE(Size(checklist_->line_list()), QSize(185, 97));
    QCOMPARE(Place(abbreviations_->frame()), QRect(606, 107, 193, 117));
    QCOMPARE(Size(abbreviations_->abbreviation_list()), QSize(185, 89));
    QCOMPARE(Place(help_->frame()), QRect(315, 210, 287, 179));
    // The help window has a thinner frame, taking 6 and 25 pixels: 287 - 6 = 281 and 179 - 25 =
    // 154.
    QCOMPARE(Size(help_->centralWidget()), QSize(281, 154));
    QVERIFY(!checklist_->isVisible() && !abbreviations_->isVisible() && !help_->isVisible());
  }

  void ResizingFillsTheClientArea() {
    // As the preferences set it, on a hidden window...
    checklist_->frame().SetOuterWidth(300);
    checklist_->frame().SetOuterHeight(200);
    QCOMPARE(QSize(checklist_->frame().OuterWidth(), checklist_->frame().OuterHeight()),
             QSize(300, 200));
    // 300 - 8 = 292 and 200 - 28 = 172, already in force although the window has not been shown.
    QCOMPARE(Size(checklist_->line_list()), QSize(292, 172));
    // ...and as the user drags the frame of a shown one.
    abbreviations_->frame().Show();
    // windowHandle() is null until the native window exists, so the window has to be on screen
    // before it is resized through it.
    QVERIFY(QTest::qWaitForWindowExposed(abbreviations_));
    // The native window is sized without the frame, so 242 x 122 must be reported as 250 x 150
    // outside. The new size may arrive later, hence the retrying comparison.
    abbreviations_->windowHandle()->resize(242, 122);
    QTRY_COMPARE(Size(abbreviations_->abbreviation_list()), QSize(242, 122));
    QCOMPARE(QSize(abbreviations_->frame().OuterWidth(), abbreviations_->frame().OuterHeight()),
             QSize(250, 150));
  }

  void SizeNeverExceedsTheDesktop() {
    // The limit applies to the client area and not to the outer size: the list ends up as large as
    // the whole virtual desktop, and the frame's 8 and 28 pixels come on top.
    checklist_->frame().SetOuterWidth(65535);
    checklist_->frame().SetOuterHeight(65535);
    const QSize desktop = checklist_->screen()->virtualSize();
    QCOMPARE(QSize(checklist_->frame().OuterWidth(), checklist_->frame().OuterHeight()),
             QSize(desktop.width() + 8, desktop.height() + 28));
    QCOMPARE(Size(checklist_->line_list()), desktop);
  }

  void AbbreviationList() {
    const std::vector<std::string> lines = Lines(abbreviations_->abbreviation_list());
    QCOMPARE(lines.size(), std::size_t(13));
    QCOMPARE(lines[1], std::string("M   - Methylene"));
    // The thirteenth line is the empty one after the final line break, so twelve lines hold text.
    QCOMPARE(lines[12], std::string());
    QCOMPARE(abbreviations_->abbreviation_list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QVERIFY(ChooseMenu(program_->window(), "&Options", "Show &abbrieviations"));
    QTRY_VERIFY(abbreviations_->isVisible());
    QVERIFY(abbreviations_->abbreviation_list()->verticalScrollBar()->maximum() >
            0);  // too short: it scrolls
    Click(abbreviations_->abbreviation_list());
    Type("x");
    Press(Qt::Key_Backspace);
    QCOMPARE(Lines(abbreviations_->abbreviation_list()), lines);
  }

  // title is the first line of the page's text, while window_title is the caption the window takes
  // on with that page.
  void HelpCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<HelpPage>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("window_title");
    QTest::newRow("find") << "&Find molar weight" << HelpPage::kFindMolarWeight
                          << "How to calculate the molar weight:"
                          << "Help: Molar weight";
    QTest::newRow("calc") << "&Calculate mol or gram" << HelpPage::kCalculateMolOrGram
                          << "How to calculate mol or gram:"
                          << "Help: Mol or gram";
    QTest::newRow("options") << "&Options" << HelpPage::kOptions << "Options:"
                             << "Help: Options";
    QTest::newRow("abbreviations")
        << "A&bbrieviations" << HelpPage::kAbbreviations << "Abbrieviations:"
        << "Help: Abbrieviations";
    QTest::newRow("about") << "&About..." << HelpPage::kAbout << "About Pondera v4.4"
                           << "Help: About Pondera";
  }
  void HelpCommands() {
    QFETCH(QString, item);
    QFETCH(HelpPage, page);
    QFETCH(QString, title);
    QFETCH(QString, window_title);
    QVERIFY(ChooseMenu(program_->window(), "&Help", item));
    QTRY_VERIFY(help_->isActiveWindow());
    // Exactly the chosen page may be visible; the others must be hidden and not merely covered.
    for (const HelpPage each : kAllPages) QCOMPARE(help_->page(each)->isVisible(), each == page);
    const QPlainTextEdit* text = help_->page(page);
    // front() has a line to return even for an empty page, because Lines gives at least one.
    QCOMPARE(QString::fromStdString(Lines(text).front()), title);
    // Without scroll bars every line must be in sight.
    QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    QCOMPARE(help_->windowTitle(), window_title);
  }

  void HelpWindowStaysWhereItWas() {
    QVERIFY(ChooseMenu(program_->window(), "&Help", "&Calculate mol or gram"));
    QTRY_VERIFY(help_->isVisible());
    // Moves the window away from its default place, so that a return to the default would be
    // noticed below.
    help_->frame().SetLeft(40);
    help_->frame().SetTop(50);
    QVERIFY(ChooseMenu(program_->window(), "&Help", "&About..."));
    QVERIFY(help_->page(HelpPage::kAbout)->isVisible() &&
            !help_->page(HelpPage::kCalculateMolOrGram)->isVisible());
    QCOMPARE(Place(help_->frame()), QRect(40, 50, 287, 179));

    // Closing only hides the window. Opened again on a different page, it must still be at 40, 50
    // with its size unchanged.
    CloseBox(help_);
    QVERIFY(!help_->isVisible());
    QVERIFY(ChooseMenu(program_->window(), "&Help", "&Find molar weight"));
    QTRY_VERIFY(help_->isVisible());
    QVERIFY(help_->page(HelpPage::kFindMolarWeight)->isVisible());
    QCOMPARE(Place(help_->frame()), QRect(40, 50, 287, 179));
  }

 private:
  // Owns the windows that the three pointers below refer to.
  std::unique_ptr<RunningProgram> program_;
  ChecklistWindow* checklist_ = nullptr;
  AbbreviationsWindow* abbreviations_ = nullptr;
  HelpWindow* help_ = nullptr;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestSecondaryWindows)
#include "secondarywindows_test.moc"
