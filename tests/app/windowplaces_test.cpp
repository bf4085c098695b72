// SPDX-License-Identifier: GPL-3.0-or-later
// Windows are shown where the user can reach them: a place from Prefs.ini,
// a default place or the reset places that the screen cannot hold whole
// moves onto it when the window is shown, and Prefs.ini keeps the place the
// window took. CTest runs this on one 1280 x 1024 screen at scales 1, 2 and
// 3 (QT_SCALE_FACTOR), where the screen holds 1280 x 1024, 640 x 512 and
// 427 x 341 of the windows' pixels.
#include "app/prefsfile.h"
#include "app/prefswindows.h"
#include "tests/support/uitesting.h"
#include "ui/abbreviationswindow.h"
#include "ui/checklistwindow.h"
#include "ui/helpwindow.h"
#include "ui/mainwindow.h"
#include "ui/windowframe.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <array>
#include <optional>
#include <string>

namespace pondera {

namespace {

// The file "Reset prefs" and a close write, with the abbreviations window
// shown: every place as a fresh start has it.
constexpr const char* kResetFile =
    "338 106\r\n111\r\n142 106 193 125\r\n606 106 193 117\r\n315 210 287 179\r\n";

int Scale() { return qEnvironmentVariableIntValue("QT_SCALE_FACTOR"); }

// Left and Top of the main, checklist, abbreviations and help windows once
// shown, when they were given their first-start places. At 1 all fit and stay.
// At 2 the abbreviations window would reach past the right edge
// (606 + 193 > 640): it goes below the main window, where it covers
// nothing, or lower still when the help window is there before it. At 3
// the main window moves left to be whole, and the secondary windows go
// where they cover it least, the later shown ones around those shown
// before: the checklist and the abbreviations window do not cover it, and
// the help window, which no place clears, covers its lowest rows at the
// left.
struct Places {
  std::array<QPoint, 4> at;
};
// Which places the windows were given, and in which order they were shown:
// the default places (checklist, abbreviations, help), Prefs.ini's
// (abbreviations at start-up, then checklist and help), or the reset
// places with all of them shown.
enum class Given { kDefaults, kSaved, kReset };
Places ShownPlaces(Given given) {
  const int main_top = given == Given::kDefaults ? 107 : 106;
  const int checklist_top = given == Given::kDefaults ? 108 : 106;
  const int below_main = main_top + 97;
  switch (Scale()) {
    case 2:
      return {{QPoint(338, main_top), QPoint(142, checklist_top),
               QPoint(447, given == Given::kReset ? 389 : below_main), QPoint(315, 210)}};
    case 3:
      switch (given) {
        case Given::kDefaults:
          return {{QPoint(163, 107), QPoint(142, 204), QPoint(0, 224), QPoint(0, 162)}};
        case Given::kSaved:
          return {{QPoint(163, 106), QPoint(41, 203), QPoint(234, 203), QPoint(0, 162)}};
        case Given::kReset:
          return {{QPoint(163, 106), QPoint(122, 203), QPoint(0, 224), QPoint(0, 162)}};
      }
      break;
    default:
      break;
  }
  return {
      {QPoint(338, main_top), QPoint(142, checklist_top), QPoint(606, main_top), QPoint(315, 210)}};
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "(cannot read " + path.toStdString() + ")";
  return file.readAll().toStdString();
}

}  // namespace

class TestWindowPlaces : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<RunningProgram>(); }
  void cleanup() { FinishProgram(program_); }

  void TheScreenIsTheOneAsked() {
    QVERIFY2(Scale() >= 1 && Scale() <= 3, "QT_SCALE_FACTOR must be 1, 2 or 3");
    QCOMPARE(QGuiApplication::screens().size(), 1);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().width(),
             (1280 + Scale() / 2) / Scale());
  }

  void PlacesOnScreens_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QPoint>("place");
    const QRect screen(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);     // a second screen to its right
    const QRect panel_left(48, 0, 1232, 1024);  // a dock along the left edge
    QTest::newRow("whole on the screen")
        << QRect(338, 107, 264, 99) << QList{screen} << QPoint(338, 107);
    QTest::newRow("touching the far corner")
        << QRect(1016, 925, 264, 99) << QList{screen} << QPoint(1016, 925);
    QTest::newRow("above and left of it")
        << QRect(-1000, -1000, 264, 99) << QList{screen} << QPoint(0, 0);
    QTest::newRow("below and right of it")
        << QRect(5000, 5000, 264, 99) << QList{screen} << QPoint(1016, 925);
    QTest::newRow("partly off the right edge")
        << QRect(1100, 300, 264, 99) << QList{screen} << QPoint(1016, 300);
    QTest::newRow("partly under a dock")
        << QRect(10, 300, 264, 99) << QList{panel_left} << QPoint(48, 300);
    QTest::newRow("wider and higher than the screen")
        << QRect(-50, 200, 2000, 1100) << QList{screen} << QPoint(0, 0);
    QTest::newRow("whole on the second screen")
        << QRect(3000, 900, 193, 125) << QList{screen, right} << QPoint(3000, 900);
    QTest::newRow("beyond the second screen")
        << QRect(9000, 5000, 193, 125) << QList{screen, right} << QPoint(3007, 955);
    QTest::newRow("mostly on the second screen")
        << QRect(1200, 1000, 193, 125) << QList{screen, right} << QPoint(1280, 955);
    QTest::newRow("below the first screen, nearer to it")
        << QRect(100, 2000, 193, 125) << QList{screen, right} << QPoint(100, 899);
    QTest::newRow("no screen at all") << QRect(-5, -5, 10, 10) << QList<QRect>{} << QPoint(-5, -5);
  }
  void PlacesOnScreens() {
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, areas);
    QFETCH(QPoint, place);
    const QRect reachable = PlaceInReach(frame, std::vector<QRect>(areas.begin(), areas.end()));
    QCOMPARE(reachable.topLeft(), place);
    QCOMPARE(reachable.size(), frame.size());
  }

  // No Prefs.ini: the windows at their default places, each shown as a
  // user would show it, and the close writes what they took.
  void DefaultPlacesStayWhereTheyFit() {
    MainWindow& main = program_->window();
    main.checklist_window().frame().Show();
    main.abbreviations_window().frame().Show();
    main.help_window().frame().Show();
    const Places expected = ShownPlaces(Given::kDefaults);
    CheckPlaces(expected);
    QVERIFY(main.frame().IsShown());

    WindowsForPrefs windows(main);
    SavePrefs(windows, QDir::current().filePath("Prefs.ini").toStdString());
    const std::string saved = ReadFile("Prefs.ini");
    QCOMPARE(saved.substr(0, saved.find("\r\n")),
             std::to_string(expected.at[0].x()) + " " + std::to_string(expected.at[0].y()));
  }

  // Prefs.ini with the first-start places: where they fit the file is written
  // back byte for byte; elsewhere only the places that moved change.
  void SavedPlacesComeBackUnchangedWhereTheyFit() {
    QFile file("Prefs.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kResetFile);
    file.close();
    StartAsTheProgramDoes();
    program_->window().checklist_window().frame().Show();
    program_->window().help_window().frame().Show();
    const Places expected = ShownPlaces(Given::kSaved);
    CheckPlaces(expected);

    WindowsForPrefs windows(program_->window());
    SavePrefs(windows, "Prefs.ini");
    std::string want;
    const char* const sizes[] = {"", " 193 125", " 193 117", " 287 179"};
    for (std::size_t i = 0; i < expected.at.size(); ++i) {
      want += std::to_string(expected.at[i].x()) + " " + std::to_string(expected.at[i].y()) +
              sizes[i] + "\r\n" + (i == 0 ? "111\r\n" : "");
    }
    if (Scale() == 1) QCOMPARE(want, std::string(kResetFile));
    QCOMPARE(QByteArray::fromStdString(ReadFile("Prefs.ini")), QByteArray::fromStdString(want));
  }

  // Places that leave the main window out of reach: far off each side, and
  // one saved on a larger screen.
  void APlaceOutOfReachIsMovedAndSavedAsTaken_data() {
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("taken");  // (-1, -1) stands for the far corner
    QTest::newRow("above and left") << QPoint(-1000, -1000) << QPoint(0, 0);
    QTest::newRow("below and right") << QPoint(5000, 5000) << QPoint(-1, -1);
    QTest::newRow("from a larger screen") << QPoint(2400, 1300) << QPoint(-1, -1);
  }
  void APlaceOutOfReachIsMovedAndSavedAsTaken() {
    QFETCH(QPoint, saved);
    QFETCH(QPoint, taken);
    QFile file("Prefs.ini");
    QVERIFY(file.open(QIODevice::WriteOnly));
    const std::string place = std::to_string(saved.x()) + " " + std::to_string(saved.y());
    file.write((place + "\r\n101\r\n" + place + " 193 125\r\n606 106 193 117\r\n").c_str());
    file.close();
    StartAsTheProgramDoes();
    MainWindow& main = program_->window();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (taken == QPoint(-1, -1)) {
      taken = QPoint(area.right() + 1 - main.frame().OuterWidth(),
                     area.bottom() + 1 - main.frame().OuterHeight());
    }
    QCOMPARE(QPoint(main.frame().Left(), main.frame().Top()), taken);
    // The hidden checklist window keeps its place until it is shown.
    WindowFrame& checklist = main.checklist_window().frame();
    QCOMPARE(QPoint(checklist.Left(), checklist.Top()), saved);
    checklist.Show();
    QVERIFY(area.contains(
        QRect(checklist.Left(), checklist.Top(), checklist.OuterWidth(), checklist.OuterHeight())));

    WindowsForPrefs windows(main);
    SavePrefs(windows, "Prefs.ini");
    const std::string written = ReadFile("Prefs.ini");
    QCOMPARE(written.substr(0, written.find("\r\n")),
             std::to_string(taken.x()) + " " + std::to_string(taken.y()));
  }

  // Reset prefs while the windows are shown puts them at the reset places,
  // kept in reach as at start-up.
  void ResetPlacesAreKeptInReach() {
    MainWindow& main = program_->window();
    main.abbreviations_window().frame().Show();
    main.help_window().frame().Show();
    main.checklist_window().frame().Show();
    WindowsForPrefs windows(main);
    for (PrefsWindow window : {PrefsWindow::kMain, PrefsWindow::kChecklist,
                               PrefsWindow::kAbbreviations, PrefsWindow::kHelp}) {
      windows.SetLeft(window, 9000);
      windows.SetTop(window, 9000);
    }
    ResetPreferences(windows);
    windows.KeepShownWindowsInReach();
    CheckPlaces(ShownPlaces(Given::kReset));
  }

 private:
  // Start-up's order: Prefs.ini applied to the hidden windows, then the
  // main window shown, and the abbreviations window when its flag is on.
  void StartAsTheProgramDoes() {
    MainWindow& main = program_->window();
    main.frame().Hide();
    const std::optional<Preferences> prefs = TryReadPrefs("Prefs.ini");
    QVERIFY(prefs.has_value());
    WindowsForPrefs windows(main);
    ApplyPrefs(*prefs, windows);
    main.frame().Show();
    if (prefs->show_abbreviations_flag == '1') main.abbreviations_window().frame().Show();
  }

  void CheckPlaces(const Places& expected) {
    MainWindow& main = program_->window();
    const std::array<WindowFrame*, 4> frames = {&main.frame(), &main.checklist_window().frame(),
                                                &main.abbreviations_window().frame(),
                                                &main.help_window().frame()};
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const WindowFrame& frame = *frames[i];
      QCOMPARE(QPoint(frame.Left(), frame.Top()), expected.at[i]);
      QVERIFY(
          area.contains(QRect(frame.Left(), frame.Top(), frame.OuterWidth(), frame.OuterHeight())));
    }
    // Where the screen has room beside the main window, nothing covers it.
    const auto outer = [](const WindowFrame& frame) {
      return QRect(frame.Left(), frame.Top(), frame.OuterWidth(), frame.OuterHeight());
    };
    const std::size_t clear = Scale() == 3 ? 3 : 4;
    for (std::size_t i = 1; i < clear; ++i) {
      QVERIFY2(!outer(*frames[i]).intersects(outer(*frames[0])), qPrintable(QString::number(i)));
    }
  }

  std::unique_ptr<RunningProgram> program_;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestWindowPlaces)
#include "windowplaces_test.moc"
