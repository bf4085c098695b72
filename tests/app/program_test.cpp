// SPDX-License-Identifier: GPL-3.0-or-later
// The running program's side of the preferences and of its errors: window
// places from Prefs.ini as the real windows take them, and the text of the
// error box and of the top-level "Application Error" report.
#include "app/prefsfile.h"
#include "app/prefswindows.h"
#include "app/startup.h"
#include "core/table/fileerror.h"
#include "core/errors.h"
#include "tests/support/uitesting.h"
#include "ui/errorbox.h"
#include "ui/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdint>
#include <limits>
#include <optional>

#include <sys/stat.h>

namespace pondera {

namespace {

ErrorInFile<IoError> ErrorAt(const std::string& path, int line) {
  return ErrorInFile<IoError>(IoError(kIoInvalidNumericInput), {path, line});
}

}  // namespace

class TestProgram : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<RunningProgram>(); }
  void cleanup() { FinishProgram(program_); }

  // Every place in the file, the largest sizes with it, reaches the windows
  // without overflowing Qt's geometry, and the close writes back the place
  // the window took.
  void PlacesStayWithinWhatAWindowHolds_data() {
    QTest::addColumn<std::int32_t>("read");
    QTest::addColumn<std::int32_t>("written");
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("the largest position") << kMax << 16777215;
    QTest::newRow("the smallest position") << kMin << -16777215;
    QTest::newRow("one past the farthest") << 16777216 << 16777215;
    QTest::newRow("the farthest position") << 16777215 << 16777215;
    QTest::newRow("the farthest to the left") << -16777215 << -16777215;
    QTest::newRow("a window dragged partly off the edge") << -193 << -193;
  }
  void PlacesStayWithinWhatAWindowHolds() {
    QFETCH(std::int32_t, read);
    QFETCH(std::int32_t, written);
    const WindowPlace extreme{read, read, 65535, 65535};
    const Preferences values{read, read, '1', '0', '1', extreme, extreme, extreme};
    WindowsForPrefs windows(program_->window());
    ApplyPrefs(values, windows);

    const QString path = QDir::current().filePath("saved.ini");
    SavePrefs(windows, path.toStdString());
    const std::optional<Preferences> saved = TryReadPrefs(path.toStdString());
    QVERIFY(saved.has_value());
    QCOMPARE(saved->main_left, written);
    QCOMPARE(saved->main_top, written);
    for (const WindowPlace* place :
         {&saved->checklist_place, &saved->abbreviations_place, &saved->help_place}) {
      QCOMPARE(place->left, written);
      QCOMPARE(place->top, written);
    }
  }

  // Esc in a secondary window saves the same Prefs.ini as its close box:
  // the window keeps its place and size, and the options their marks.
  void EscapeSavesWhatTheCloseBoxSaves() {
    MainWindow& main = program_->window();
    WindowsForPrefs windows(main);
    const struct {
      QMainWindow* window;
      WindowFrame* frame;
    } secondary[] = {
        {&main.checklist_window(), &main.checklist_window().frame()},
        {&main.abbreviations_window(), &main.abbreviations_window().frame()},
        {&main.help_window(), &main.help_window().frame()},
    };
    // The abbreviations window's option on, as showing it from the menu
    // leaves it; closing the window never turns it off.
    main.show_abbreviations_action()->setChecked(true);
    const auto saved = [&windows](const char* name) {
      SavePrefs(windows, name);
      QFile file(name);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    };
    for (const auto& each : secondary) {
      each.frame->SetLeft(each.frame->Left() + 11);
      each.frame->Show();
      QTRY_VERIFY(each.window->isActiveWindow());
      const QByteArray shown = saved("shown.ini");
      QTest::keyClick(each.window->windowHandle(), Qt::Key_Escape);
      QTRY_VERIFY(!each.window->isVisible());
      const QByteArray after_escape = saved("escape.ini");

      each.frame->Show();
      QTRY_VERIFY(each.window->isActiveWindow());
      CloseBox(each.window);
      QTRY_VERIFY(!each.window->isVisible());
      QCOMPARE(after_escape, saved("closebox.ini"));
      QCOMPARE(after_escape, shown);
    }
  }

  // "%1" in the expected text stands for the working folder.
  void TheErrorBoxNamesWhereTheErrorWasFound_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("a relative path and a line")
        << "periodic.txt" << 6 << "Invalid numeric input.\n%1/periodic.txt, line 6";
    QTest::newRow("an absolute path, no line")
        << "/some/where/Prefs.ini" << 0 << "Invalid numeric input.\n/some/where/Prefs.ini";
    QTest::newRow("no file") << "" << 0 << "Invalid numeric input.";
  }
  void TheErrorBoxNamesWhereTheErrorWasFound() {
    QFETCH(QString, path);
    QFETCH(int, line);
    QFETCH(QString, text);
    const ErrorInFile<IoError> error = ErrorAt(path.toStdString(), line);
    QVERIFY(!RunHandler([&error] { throw error; }));
    const std::vector<SeenDialog> seen = program_->TakeDialogs();
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QString("Pondera"));
    QCOMPARE(seen[0].text, text.replace("%1", QDir::currentPath()));
    QCOMPARE(seen[0].icon, QMessageBox::Critical);
  }

  // A user's slip in periodic.txt, a decimal comma in carbon's weight (row
  // 6): the box that the window's creation shows names the file and the row.
  void ABadTableRowIsReportedWithItsLine() {
    QFile table("periodic.txt");
    QVERIFY(table.open(QIODevice::ReadOnly));
    QList<QByteArray> rows = table.readAll().split('\n');
    table.close();
    QVERIFY(rows.size() > 6 && rows[5].startsWith("C "));
    rows[5].replace("12.0107", "12,0107");
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    table.write(rows.join('\n'));
    table.close();

    MainWindow window;
    const std::vector<SeenDialog> seen = program_->TakeDialogs();
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QString("Pondera"));
    QCOMPARE(seen[0].text,
             "Invalid numeric input.\n" + QDir::current().filePath("periodic.txt") + ", line 6");
  }

  // A FIFO in periodic.txt's place would block an ordinary open: the window
  // comes up at once with the box that names it, and no formula evaluates.
  void ATableThatIsNoRegularFileIsRefusedAtOnce() {
    QVERIFY(QFile::remove("periodic.txt"));
    QVERIFY2(mkfifo("periodic.txt", 0600) == 0, "cannot make a FIFO");
    MainWindow window;
    const std::vector<SeenDialog> seen = program_->TakeDialogs();
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].text, "Not a regular file.\n" + QDir::current().filePath("periodic.txt"));
  }

  // A bad Prefs.ini as start-up reports it: the message, then the file and
  // the line.
  void TheTopLevelReportNamesFileAndLine() {
    QFile file("Prefs.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("338 106\r\n101\r\n142 106 193 abc\r\n");
    file.close();
    int code = 0;
    try {
      TryReadPrefs();
      QFAIL("no error raised");
    } catch (const PonderaError& error) {
      code = ApplicationError(error);
    }
    QCOMPARE(code, 1);
    const std::vector<SeenDialog> seen = program_->TakeDialogs();
    QCOMPARE(seen.size(), std::size_t{1});
    QCOMPARE(seen[0].title, QString("Application Error"));
    QVERIFY2(seen[0].text.endsWith("\n\nInvalid numeric input.\n" +
                                   QDir::current().filePath("Prefs.ini") + ", line 3"),
             qPrintable(seen[0].text));
  }

 private:
  std::unique_ptr<RunningProgram> program_;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestProgram)
#include "program_test.moc"
