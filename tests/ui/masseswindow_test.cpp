// SPDX-License-Identifier: GPL-3.0-or-later
// The Masses window as a user sees it: the masses or the reason in their
// place, the peak list as tab-separated lines on the clipboard, and the
// stick plot, whose sticks cover whole device pixels at every scale and
// whose labels never overlap.
#include "tests/support/uitesting.h"

#include "ui/mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace pondera {

namespace {

void EnterFormula(MainWindow& window, const QString& formula) {
  Click(window.formula_strip());
  Type(formula);
  Press(Qt::Key_Return);
}

PlotPeak Peak(double mz, double intensity) { return {mz, intensity, QString::number(mz, 'f', 4)}; }

// Made-up numbers of the shape the engine gives.
MassesReport ExampleReport() {
  MassesReport report;
  report.formula = "C8H10N4O2";
  report.monoisotopic = "194.080376 u";
  report.nominal = "194";
  report.most_abundant = "194.080376 u";
  report.average = "194.19 g/mol";
  report.mz = "195.087652";
  report.peaks = {Peak(195.0877, 100), Peak(196.0906, 11.2), Peak(197.0920, 1.1)};
  report.peak_lines = {"195.0877\t100.00", "196.0906\t11.20", "197.0920\t1.10"};
  return report;
}

// The runs of pixels on `row` of `image` that differ from its colour at
// `background_x`: where each starts, how wide it is and how many colours it
// holds.
struct Run {
  int x, width, colours;
};
std::vector<Run> RunsOnRow(const QImage& image, int row, int background_x) {
  const QRgb background = image.pixel(background_x, row);
  std::vector<Run> runs;
  for (int x = 0; x < image.width();) {
    if (image.pixel(x, row) == background) {
      ++x;
      continue;
    }
    std::vector<QRgb> colours;
    const int start = x;
    for (; x < image.width() && image.pixel(x, row) != background; ++x) {
      if (std::find(colours.begin(), colours.end(), image.pixel(x, row)) == colours.end()) {
        colours.push_back(image.pixel(x, row));
      }
    }
    runs.push_back({start, x - start, static_cast<int>(colours.size())});
  }
  return runs;
}

}  // namespace

class TestMassesWindow : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<RunningProgram>();
    masses_ = &program_->window().masses_window();
    masses_->frame().Show();
    QVERIFY(QTest::qWaitForWindowExposed(masses_));
  }
  void cleanup() { FinishProgram(program_); }

  // The core's masses and reasons as the window shows them, after Enter
  // in the main window, with our isotope table beside periodic.txt.
  void FollowsTheFormulaWithItsMasses_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("ion");
    QTest::addColumn<QStringList>("shown");  // monoisotopic, nominal, most abundant, average, m/z
    QTest::newRow("caffeine, [M+H]+")
        << "C8H10N4O2"
        << "[M+H]+"
        << QStringList{"194.080376 u", "194", "194.080376 u", "194.19 g/mol", "195.087652"};
    QTest::newRow("sulfate as written: its own charge")
        << "SO4^2-"
        << "M (as written)"
        << QStringList{"95.952827 u", "96", "95.952827 u", "96.06 g/mol", "47.976413"};
    QTest::newRow("a group's atoms: Ph is C6H5")
        << "PhCl"
        << "[M+H]+"
        << QStringList{"112.007978 u", "112", "112.007978 u", "112.56 g/mol", "113.015254"};
  }
  void FollowsTheFormulaWithItsMasses() {
    QFETCH(QString, formula);
    QFETCH(QString, ion);
    QFETCH(QStringList, shown);
    QVERIFY(QFile::copy(PONDERA_ISOTOPES_TXT, QDir::current().filePath("isotopes.txt")));
    masses_->ion_chooser()->setCurrentText(ion);
    MainWindow& window = program_->window();
    window.frame().Activate();
    QVERIFY(WaitForFocus(&window, window.formula_edit()));
    EnterFormula(window, formula);
    QCOMPARE(masses_->formula_label()->text(), formula);
    const QStringList seen = {masses_->monoisotopic_label()->text(),
                              masses_->nominal_label()->text(),
                              masses_->most_abundant_label()->text(),
                              masses_->average_label()->text(), masses_->mz_label()->text()};
    QCOMPARE(seen, shown);
    QVERIFY(!masses_->reason_label()->isVisible());
  }

  // Where a number cannot be had, the window says why in its place.
  void SaysWhyThereAreNoMasses_data() {
    QTest::addColumn<bool>("isotope_table");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("ion");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("mz");
    QTest::newRow("no isotope table")
        << false << "H2O"
        << "[M+H]+"
        << "The isotope table could not be read: isotopes.txt: File not found."
        << "";
    QTest::newRow("a row of one's own")
        << true << "UaH"
        << "[M+H]+"
        << "The atoms of Ua (User defined) are not known, only its weight."
        << "";
    QTest::newRow("a formula that gives ERROR!") << true << "Xx"
                                                 << "[M+H]+"
                                                 << ""
                                                 << "";
    QTest::newRow("a neutral formula as written")
        << true << "H2O"
        << "M (as written)"
        << ""
        << "The formula has no charge: write one, as in Na+ or SO4^2-, or an adduct.";
    QTest::newRow("an adduct that is none") << true << "H2O"
                                            << "[M+Q]+"
                                            << ""
                                            << "";
  }
  void SaysWhyThereAreNoMasses() {
    QFETCH(bool, isotope_table);
    QFETCH(QString, formula);
    QFETCH(QString, ion);
    QFETCH(QString, reason);
    QFETCH(QString, mz);
    if (isotope_table) {
      QVERIFY(QFile::copy(PONDERA_ISOTOPES_TXT, QDir::current().filePath("isotopes.txt")));
    }
    masses_->ion_chooser()->setCurrentText(ion);
    MainWindow& window = program_->window();
    window.frame().Activate();
    QVERIFY(WaitForFocus(&window, window.formula_edit()));
    EnterFormula(window, formula);
    if (!reason.isEmpty()) {
      QCOMPARE(masses_->reason_label()->text(), reason);
      QVERIFY(masses_->reason_label()->isVisible());
      QCOMPARE(masses_->monoisotopic_label()->text(), QString("-"));
    } else if (masses_->reason_label()->isVisible()) {
      // ERROR!: the formula's own reason, as the main window gives it.
      QVERIFY(!masses_->reason_label()->text().isEmpty());
      QCOMPARE(masses_->average_label()->text(), QString("-"));
    }
    if (!mz.isEmpty()) QCOMPARE(masses_->mz_label()->text(), mz);
    // Every missing m/z says why, in its place and in its tooltip.
    if (masses_->mz_label()->toolTip().isEmpty()) {
      QVERIFY(masses_->mz_label()->text().contains('.'));
    } else {
      QCOMPARE(masses_->mz_label()->text(), masses_->mz_label()->toolTip());
      QVERIFY(masses_->mz_label()->text().endsWith('.'));
    }
  }

  // The pattern is the chosen ion's, merged to the chosen resolution:
  // [M+H]+ of caffeine is C8H11N4O2^+ as written, line for line.
  void ThePatternIsTheIonsAtItsResolution() {
    QVERIFY(QFile::copy(PONDERA_ISOTOPES_TXT, QDir::current().filePath("isotopes.txt")));
    MainWindow& window = program_->window();
    const auto peak_list = [&](const QString& formula, const QString& ion) {
      masses_->ion_chooser()->setCurrentText(ion);
      window.frame().Activate();
      if (!WaitForFocus(&window, window.formula_edit())) return QStringList{"no focus"};
      TypeOver(window.formula_strip(), formula);
      Press(Qt::Key_Return);
      return masses_->PeakListText().split('\n');
    };
    const QStringList adduct = peak_list("C8H10N4O2", "[M+H]+");
    QCOMPARE(adduct, peak_list("C8H11N4O2^+", "M (as written)"));
    QCOMPARE(adduct.size(), 5);  // the heading, M+0 to M+3
    QCOMPARE(adduct.at(1), masses_->mz_label()->text() + "\t100.00");
    QCOMPARE(masses_->pattern_plot()->peaks().size(), std::size_t{4});
    QCOMPARE(masses_->pattern_plot()->peaks().front().label, masses_->mz_label()->text());

    // A neutral formula as written: the molecule's own pattern, in u.
    QCOMPARE(peak_list("H2O", "M (as written)").at(1), QString("18.010565\t100.00"));

    // At a resolving power of a million, M+1 shows its fine structure.
    masses_->resolution_chooser()->setCurrentIndex(
        masses_->resolution_chooser()->findData(1'000'000));
    const QStringList fine = peak_list("C8H10N4O2", "[M+H]+");
    QCOMPARE(fine.at(1), adduct.at(1));
    QVERIFY(fine.size() > adduct.size() + 2);

    // An ion that cannot be: the plot and the list say why, as the m/z does.
    QCOMPARE(peak_list("H2O", "[M-Cl]-"), QStringList{""});
    QVERIFY(masses_->pattern_plot()->peaks().empty());
    QCOMPARE(masses_->pattern_plot()->accessibleDescription(), masses_->mz_label()->text());
    QVERIFY(masses_->pattern_plot()->accessibleDescription().contains("[M-Cl]-"));
  }

  void ShowsTheMassesAndCopiesThePeakList() {
    masses_->ShowReport(ExampleReport());
    QCOMPARE(masses_->formula_label()->text(), QString("C8H10N4O2"));
    QCOMPARE(masses_->monoisotopic_label()->text(), QString("194.080376 u"));
    QCOMPARE(masses_->nominal_label()->text(), QString("194"));
    QCOMPARE(masses_->most_abundant_label()->text(), QString("194.080376 u"));
    QCOMPARE(masses_->average_label()->text(), QString("194.19 g/mol"));
    QCOMPARE(masses_->mz_label()->text(), QString("195.087652"));
    QVERIFY(!masses_->reason_label()->isVisible());
    const QString list =
        "m/z\tRelative intensity\n195.0877\t100.00\n196.0906\t11.20\n197.0920\t1.10";
    QCOMPARE(masses_->peak_list()->toPlainText(), list);
    QApplication::clipboard()->clear();
    Click(masses_->copy_button());
    QCOMPARE(QApplication::clipboard()->text(), list);
    // What a screen reader hears of the plot points to the list.
    QVERIFY(masses_->pattern_plot()->accessibleDescription().contains("195.0877"));
  }

  // Alt and the underlined letter reach each entry; Alt+C copies.
  void AccessKeysReachTheEntries() {
    masses_->ShowReport(ExampleReport());
    masses_->frame().Activate();
    QTRY_VERIFY(masses_->isActiveWindow());
    const struct {
      Qt::Key key;
      QWidget* focused;
      const char* what;
    } rows[] = {{Qt::Key_I, masses_->ion_chooser(), "Alt+I: the ion"},
                {Qt::Key_R, masses_->resolution_chooser(), "Alt+R: the resolution"},
                {Qt::Key_P, masses_->peak_list(), "Alt+P: the peak list"}};
    for (const auto& row : rows) {
      Press(row.key, Qt::AltModifier);
      QTRY_VERIFY2(row.focused->hasFocus(), row.what);
    }
    QApplication::clipboard()->clear();
    Press(Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(QApplication::clipboard()->text(), masses_->PeakListText());
  }

  void TheReasonStandsInPlaceOfTheNumbers() {
    masses_->ShowReport(ExampleReport());
    MassesReport report;
    report.formula = "CH4";
    report.average = "16.04 g/mol";
    report.reason = "isotopes.txt: File not found";
    report.mz_reason = "isotopes.txt: File not found";
    report.pattern_reason = "isotopes.txt: File not found";
    masses_->ShowReport(report);
    QVERIFY(masses_->reason_label()->isVisible());
    QCOMPARE(masses_->reason_label()->text(), report.reason);
    for (QLabel* number : {masses_->monoisotopic_label(), masses_->nominal_label(),
                           masses_->most_abundant_label()}) {
      QCOMPARE(number->text(), QString("-"));
    }
    QCOMPARE(masses_->average_label()->text(), QString("16.04 g/mol"));
    QCOMPARE(masses_->peak_list()->toPlainText(), QString());
    QVERIFY(!masses_->copy_button()->isEnabled());
    QVERIFY(masses_->pattern_plot()->peaks().empty());
    QCOMPARE(masses_->pattern_plot()->accessibleDescription(), report.reason);
  }

  // Each stick is exactly one pixel of the window's width, at any scale:
  // a run as wide as the device pixels per pixel, of one colour.
  void SticksCoverWholeDevicePixels() {
    PatternPlot* plot = masses_->pattern_plot();
    MassesReport report = ExampleReport();
    report.peaks = {Peak(100, 100), Peak(101.37, 100), Peak(102.71, 100)};
    masses_->ShowReport(report);
    const QImage image = plot->grab().toImage();
    const int scale = qRound(image.devicePixelRatio());
    QCOMPARE(scale, qRound(plot->devicePixelRatioF()));
    // A third of the way down, between the tick labels of the y axis, the
    // row crosses the axis and the three sticks.
    const std::vector<Run> runs = RunsOnRow(image, image.height() / 3, image.width() - 2);
    QCOMPARE(runs.size(), std::size_t{4});
    for (const Run& run : runs) {
      QCOMPARE(run.width, scale);
      QCOMPARE(run.colours, 1);
    }
  }

  // The highest peaks get a label, at most six, none over another.
  void LabelsGoToTheHighestPeaksWithoutOverlapping() {
    PatternPlot* plot = masses_->pattern_plot();
    std::vector<PlotPeak> peaks;
    for (int i = 0; i < 40; ++i) peaks.push_back(Peak(500 + i * 0.05, 100 - i));
    peaks.push_back(Peak(530, 20));
    plot->SetPeaks(peaks);
    const std::vector<PlotPeak> labelled = plot->LabelledPeaks();
    QVERIFY(!labelled.empty() && labelled.size() <= std::size_t{PatternPlot::kMostLabels});
    QCOMPARE(labelled.front().mz, 500.0);
    QVERIFY(std::find(labelled.begin(), labelled.end(), peaks.back()) != labelled.end());
    // Two labels' texts would overlap within a label's width.
    const int width = plot->fontMetrics().horizontalAdvance("500.0000");
    const double mz_per_pixel = (530 - 500 + 2 * 3.0) / plot->width();
    for (std::size_t i = 0; i < labelled.size(); ++i) {
      for (std::size_t j = i + 1; j < labelled.size(); ++j) {
        QVERIFY(std::abs(labelled[i].mz - labelled[j].mz) / mz_per_pixel > width * 0.9);
      }
    }
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  MassesWindow* masses_ = nullptr;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestMassesWindow)
#include "masseswindow_test.moc"
