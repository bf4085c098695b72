// The checklist, abbreviations and help windows: their design places and
// outer sizes, the resize rule, the fixed abbreviation list and the five
// help pages behind the Help menu.
#include "uitesting.h"

#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/helpwindow.h"
#include "ui/mainwindow.h"

#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace pondera {

namespace {

QRect Place(const TForm* form) {
  return QRect(form->Left(), form->Top(), form->Width(), form->Height());
}

QSize Size(const QWidget* widget) { return widget->size(); }

std::vector<TMemo*> HelpPages() {
  return {Form4->Memo1, Form4->Memo2, Form4->Memo3, Form4->Memo4, Form4->Memo5};
}

}  // namespace

class TestSecondaryWindows : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<RunningProgram>(); }
  void cleanup() { FinishProgram(program_); }

  void DesignPlacesAndSizes() {
    QCOMPARE(Form2->windowTitle(), QString("Checklist"));
    QCOMPARE(Form3->windowTitle(), QString("Abbrieviations"));
    QCOMPARE(Form4->windowTitle(), QString("Help"));
    QCOMPARE(Place(Form2), QRect(142, 108, 193, 125));
    QCOMPARE(Size(Form2->ListBox1), QSize(185, 97));
    QCOMPARE(Place(Form3), QRect(606, 107, 193, 117));
    QCOMPARE(Size(Form3->Memo1), QSize(185, 89));
    QCOMPARE(Place(Form4), QRect(315, 210, 287, 179));
    QCOMPARE(Size(Form4->Client()), QSize(281, 154));
    QVERIFY(!Form2->Visible() && !Form3->Visible() && !Form4->Visible());
  }

  void ResizingFillsTheClientArea() {
    // As the preferences set it, on a hidden window...
    Form2->SetWidth(300);
    Form2->SetHeight(200);
    QCOMPARE(QSize(Form2->Width(), Form2->Height()), QSize(300, 200));
    QCOMPARE(Size(Form2->ListBox1), QSize(292, 172));
    // ...and as the user drags the frame of a shown one.
    Form3->SetVisible(true);
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    Form3->windowHandle()->resize(242, 122);
    QTRY_COMPARE(Size(Form3->Memo1), QSize(242, 122));
    QCOMPARE(QSize(Form3->Width(), Form3->Height()), QSize(250, 150));
  }

  void SizeNeverExceedsTheDesktop() {
    Form2->SetWidth(65535);
    Form2->SetHeight(65535);
    const QSize desktop = Form2->screen()->virtualSize();
    QCOMPARE(QSize(Form2->Width(), Form2->Height()),
             QSize(desktop.width() + 8, desktop.height() + 28));
    QCOMPARE(Size(Form2->ListBox1), desktop);
  }

  void AbbreviationList() {
    const std::vector<std::string> lines = Form3->Memo1->Lines();
    QCOMPARE(lines.size(), std::size_t(13));
    QCOMPARE(lines[1], std::string("M   - Methylene"));
    QCOMPARE(lines[12], std::string());
    QCOMPARE(Form3->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    QVERIFY(ChooseMenu("&Options", "Show &abbrieviations"));
    QTRY_VERIFY(Form3->Visible());
    QVERIFY(Form3->Memo1->verticalScrollBar()->maximum() > 0);  // too short: it scrolls
    Click(Form3->Memo1);
    Type("x");
    Press(Qt::Key_Backspace);
    QCOMPARE(Form3->Memo1->Lines(), lines);
  }

  void HelpCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("find") << "Find molar weight" << 1 << "How to calculate the molar weight:";
    QTest::newRow("calc") << "Calculate mol or gram" << 2 << "How to calculate mol or gram:";
    QTest::newRow("options") << "Options" << 3 << "Options:";
    QTest::newRow("abbreviations") << "Abbrieviations" << 4 << "Abbrieviations:";
    QTest::newRow("about") << "About..." << 5 << "About Pondera v4.4";
  }
  void HelpCommands() {
    QFETCH(QString, item);
    QFETCH(int, page);
    QFETCH(QString, title);
    QVERIFY(ChooseMenu("&Help", item));
    QTRY_VERIFY(Form4->isActiveWindow());
    for (int i = 1; i <= 5; ++i) QCOMPARE(HelpPages()[i - 1]->isVisible(), i == page);
    TMemo* memo = HelpPages()[page - 1];
    QCOMPARE(QString::fromStdString(memo->Lines().front()), title);
    // Without scroll bars every line must be in sight.
    QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
  }

  void HelpWindowStaysWhereItWas() {
    QVERIFY(ChooseMenu("&Help", "Calculate mol or gram"));
    QTRY_VERIFY(Form4->Visible());
    Form4->SetLeft(40);
    Form4->SetTop(50);
    QVERIFY(ChooseMenu("&Help", "About..."));
    QVERIFY(Form4->Memo5->isVisible() && !Form4->Memo2->isVisible());
    QCOMPARE(Place(Form4), QRect(40, 50, 287, 179));

    CloseBox(Form4);
    QVERIFY(!Form4->Visible());
    QVERIFY(ChooseMenu("&Help", "Find molar weight"));
    QTRY_VERIFY(Form4->Visible());
    QVERIFY(Form4->Memo1->isVisible());
    QCOMPARE(Place(Form4), QRect(40, 50, 287, 179));
  }

 private:
  std::unique_ptr<RunningProgram> program_;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestSecondaryWindows)
#include "secondarywindows_test.moc"
