// The formula strip as the user sees it: typing into the main window edits
// the hidden formula field, and every change redraws the strip, white on
// navy, digits lowered, the crystal-water dot raised.
#include "uitesting.h"

#include "core/formula.h"
#include "ui/mainwindow.h"

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

namespace pondera {

namespace {

QImage Strip() { return Form1->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool OnlyNavyAndWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) & RGB_MASK;
      if (p != (clNavy & RGB_MASK) && p != (clWhite & RGB_MASK)) return false;
    }
  }
  return true;
}

// The lowest row holding a white pixel in the columns [left, right), or -1.
int LowestWhiteRow(const QImage& image, int left, int right) {
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
      if ((image.pixel(x, y) & RGB_MASK) == (clWhite & RGB_MASK)) return y;
    }
  }
  return -1;
}

bool AnyWhiteFrom(const QImage& image, int left) { return LowestWhiteRow(image, left, 9999) >= 0; }

// A click on the strip selects the whole formula, so typing replaces it.
void ReplaceFormula(const QString& text) { TypeOver(Form1->Image1, text); }

}  // namespace

class TestStrip : public QObject {
  Q_OBJECT

 private slots:
  void init() { program_ = std::make_unique<RunningProgram>(); }
  void cleanup() { FinishProgram(program_); }

  void FloodFillStopsAtTheBorderColour() {
    // A black wall down column 10; with a gap at the bottom row the fill
    // goes round it, without one it stays on its side.
    for (const bool gap : {false, true}) {
      QImage image(20, 10, QImage::Format_RGB32);
      image.fill(clWhite);
      for (int y = 0; y < (gap ? 9 : 10); ++y) image.setPixel(10, y, clBlack);
      TCanvas canvas(image, {});
      canvas.Brush.Color = clNavy;
      canvas.FloodFill(3, 3, clBlack, TFillStyle::fsBorder);
      QCOMPARE(image.pixel(0, 0), clNavy);
      QCOMPARE(image.pixel(9, 9), clNavy);
      QCOMPARE(image.pixel(10, 0), clBlack);
      QCOMPARE(image.pixel(19, 0), gap ? clNavy : clWhite);
      QCOMPARE(image.pixel(10, 9), gap ? clNavy : clBlack);
    }
  }

  void StartsNavy() {
    QVERIFY(program_->Started());
    const QImage strip = Strip();
    QCOMPARE(strip.size(), QSize(257, 25));
    QCOMPARE(strip.pixel(0, 0) & RGB_MASK, clNavy & RGB_MASK);
    QVERIFY(!AnyWhiteFrom(strip, 0));
    QVERIFY(OnlyNavyAndWhite(strip));
  }

  void FontHasThirteenPixelCell() {
    const QFontInfo canvas(CanvasFont());
    QCOMPARE(canvas.family(), QString("DejaVu Sans"));
    QCOMPARE(canvas.styleName(), QString("Book"));
    QCOMPARE(QFontMetrics(CanvasFont()).height(), 13);
    QCOMPARE(QFontInfo(FormFont()).styleName(), QString("Condensed"));
  }

  void TypingReachesHiddenField() {
    Type("Ca(OH)2");
    QCOMPARE(Form1->Edit4->text(), QString("Ca(OH)2"));
    QVERIFY(Form1->Edit4->Top() >= Form1->ClientHeight());
    QVERIFY(Form1->Edit4->visibleRegion().isEmpty());
    QVERIFY(AnyWhiteFrom(Strip(), 0));
  }

  // levels: one letter per character; l letter height, s subscript, r
  // raised, - not measured (round bottoms, parentheses, blanks).
  void Heights_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("levels");
    QTest::newRow("copper sulfate") << "CuSO4.5H2O"
                                    << "----sr-ls-";
    QTest::newRow("digit after the dot at letter height") << "H.7H2"
                                                          << "lrlls";
    QTest::newRow("all digits after the dot") << "H.17H2"
                                              << "lrllls";
    QTest::newRow("leading digit is a subscript") << "2H2O"
                                                  << "sls-";
    QTest::newRow("asterisk drawn as the dot") << "CaCl2*10H2O"
                                               << "----srl-ls-";
    QTest::newRow("blank ends the coefficient") << "H. 7"
                                                << "lr-s";
    QTest::newRow("group multiplier") << "(H)2"
                                      << "-l-s";
  }
  void Heights() {
    QFETCH(QString, text);
    QFETCH(QString, levels);
    ReplaceFormula(text);
    const QImage strip = Strip();
    QVERIFY(OnlyNavyAndWhite(strip));

    TCanvas& canvas = Form1->Image1->Canvas();
    int x = 2;
    int letterBottom = -1;
    std::vector<std::pair<QChar, int>> bottoms;  // level, lowest row
    for (int i = 0; i < text.size(); ++i) {
      const std::string glyph(1, text[i] == '*' ? '.' : text[i].toLatin1());
      const int width = canvas.TextWidth(glyph);
      const int bottom = LowestWhiteRow(strip, x, x + width);
      if (levels[i] == 'l' && letterBottom < 0) letterBottom = bottom;
      if (levels[i] != '-') bottoms.emplace_back(levels[i], bottom);
      x += width;
    }
    QVERIFY(letterBottom > 0 && letterBottom + 4 < strip.height());
    for (const auto& [level, bottom] : bottoms) {
      const int expected = letterBottom + (level == 's' ? 4 : level == 'r' ? -3 : 0);
      QCOMPARE(bottom, expected);
    }
  }

  void AsteriskLooksLikeDot() {
    ReplaceFormula("CaCl2.10H2O");
    const QImage dot = Strip();
    ReplaceFormula("CaCl2*10H2O");
    QCOMPARE(Strip(), dot);
    QCOMPARE(Form1->Edit4->text(), QString("CaCl2*10H2O"));
  }

  void ShorterFormulaLeavesNothingBehind() {
    ReplaceFormula("Cu");
    const QImage copper = Strip();
    ReplaceFormula("CuSO4.5H2O");
    for (int i = 0; i < 8; ++i) Press(Qt::Key_Backspace);
    QCOMPARE(Form1->Edit4->text(), QString("Cu"));
    QCOMPARE(Strip(), copper);
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    QVERIFY(!AnyWhiteFrom(Strip(), 0));
  }

  void LongPasteIsCutAtTheEdge() {
    ReplaceFormula(QString(40, 'W'));
    const QImage full = Strip();
    QVERIFY(AnyWhiteFrom(full, 250));
    // Far past the point where a 16-bit advance would wrap round.
    QGuiApplication::clipboard()->setText(QString(8000, 'W'));
    Click(Form1->Image1);
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Form1->Edit4->text().size(), 8000);
    QCOMPARE(Strip(), full);
  }

 private:
  std::unique_ptr<RunningProgram> program_;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestStrip)
#include "strip_test.moc"
