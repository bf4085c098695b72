// SPDX-License-Identifier: GPL-3.0-or-later
// The formula strip as the user sees it: typing into the main window edits
// the hidden formula field, and every change redraws the strip, white on
// navy, as the formula is read: counts lowered, dots and charges raised,
// coefficients at letter height, an ellipsis where the formula goes on, and
// after ERROR! the character at fault marked.
#include "tests/support/uitesting.h"

#include "ui/fonts.h"
#include "ui/formulastrip.h"
#include "ui/mainwindow.h"

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QtMath>

namespace pondera {

namespace {

// The strip's picture, without the caret that blinks over it.
QImage Strip(MainWindow& window) {
  QImage picture = window.formula_strip()->bitmap().convertToFormat(QImage::Format_RGB32);
  picture.setDevicePixelRatio(1);
  return picture;
}

bool OnlyNavyAndWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) & RGB_MASK;
      if (p != (kNavy & RGB_MASK) && p != (kWhite & RGB_MASK)) return false;
    }
  }
  return true;
}

// The lowest row holding a white pixel in the columns [left, right), or -1.
int LowestWhiteRow(const QImage& image, int left, int right) {
  for (int y = image.height() - 1; y >= 0; --y) {
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
      if ((image.pixel(x, y) & RGB_MASK) == (kWhite & RGB_MASK)) return y;
    }
  }
  return -1;
}

bool AnyWhiteFrom(const QImage& image, int left) { return LowestWhiteRow(image, left, 9999) >= 0; }

// A click on the strip selects the whole formula, so typing replaces it.
void ReplaceFormula(MainWindow& window, const QString& text) {
  TypeOver(window.formula_strip(), text);
}

// The strip as Qt draws it with the strip's font at `pixel_size`, character
// by character, navy cells under white, every place of the strip's layout
// times `scale`: digits lowered but after a dot, the dot raised, for a text
// with no leading number, charge or character of a notation other than the
// one dot. A text too long for the strip ends in an ellipsis after the last
// character that fits with it.
QImage DrawnWithQt(QString text, int pixel_size, int scale) {
  QImage expected(257 * scale, 25 * scale, QImage::Format_RGB32);
  expected.fill(kNavy);
  QPainter painter(&expected);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  QFont font = StripFont();
  font.setPixelSize(pixel_size);
  const QFontMetrics metrics(font);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(kWhite));
  const QString ellipsis(QChar(0x2026));
  if (2 * scale + metrics.horizontalAdvance(text) > expected.width()) {
    while (2 * scale + metrics.horizontalAdvance(text + ellipsis) > expected.width()) text.chop(1);
    text += ellipsis;
  }
  int x = 2 * scale;
  bool coefficient = false;
  for (QChar c : text) {
    if (c == '*') c = '.';
    const bool digit = c.isDigit();
    int y = 5;
    if (c == '.') {
      y = 2;
      coefficient = true;
    } else if (digit && !coefficient) {
      y = 9;
    } else {
      coefficient = digit;
    }
    y *= scale;
    const int width = metrics.horizontalAdvance(c);
    painter.fillRect(QRect(x, y, width, metrics.height()), QColor::fromRgb(kNavy));
    painter.drawText(x, y + metrics.ascent(), QString(c));
    x += width;
  }
  painter.end();
  return expected;
}

// Whether the columns [left, left + width) of `strip`, and no others, are
// the red mark: red or white from top to bottom, white along the underline.
bool MarkedOnly(const QImage& strip, int left, int width, int underline) {
  for (int y = 0; y < strip.height(); ++y) {
    for (int x = 0; x < strip.width(); ++x) {
      const QRgb p = strip.pixel(x, y) & RGB_MASK;
      const bool red = p == (kFaultRed & RGB_MASK);
      const bool white = p == (kWhite & RGB_MASK);
      const bool inside = x >= left && x < left + width;
      if (inside ? !(red || white) || (y == underline && !white) : red) {
        qWarning("pixel %d,%d is %08x", x, y, p);
        return false;
      }
    }
  }
  return true;
}

QImage WithoutRatio(QImage image) {
  image.setDevicePixelRatio(1);
  return image;
}

}  // namespace

class TestStrip : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    program_ = std::make_unique<RunningProgram>();
    window_ = &program_->window();
  }
  void cleanup() { FinishProgram(program_); }

  void FloodFillStopsAtTheBorderColour() {
    // A black wall down column 10; with a gap at the bottom row the fill
    // goes round it, without one it stays on its side.
    for (const bool gap : {false, true}) {
      QImage image(20, 10, QImage::Format_RGB32);
      image.fill(kWhite);
      for (int y = 0; y < (gap ? 9 : 10); ++y) image.setPixel(10, y, kBlack);
      FillToBorder(image, QPoint(3, 3), kBlack, kNavy);
      QCOMPARE(image.pixel(0, 0), kNavy);
      QCOMPARE(image.pixel(9, 9), kNavy);
      QCOMPARE(image.pixel(10, 0), kBlack);
      QCOMPARE(image.pixel(19, 0), gap ? kNavy : kWhite);
      QCOMPARE(image.pixel(10, 9), gap ? kNavy : kBlack);
    }
  }

  void StartsNavy() {
    QVERIFY(program_->started());
    const QImage strip = Strip(*window_);
    QCOMPARE(strip.size(), QSize(257, 25));
    QCOMPARE(strip.pixel(0, 0) & RGB_MASK, kNavy & RGB_MASK);
    QVERIFY(!AnyWhiteFrom(strip, 0));
    QVERIFY(OnlyNavyAndWhite(strip));
  }

  void FontHasThirteenPixelCell() {
    const QFontInfo strip(StripFont());
    QCOMPARE(strip.family(), QString("DejaVu Sans"));
    QCOMPARE(strip.styleName(), QString("Book"));
    QCOMPARE(QFontMetrics(StripFont()).height(), 13);
    QCOMPARE(QFontInfo(WindowFont()).styleName(), QString("Condensed"));
  }

  void TypingReachesHiddenField() {
    Type("Ca(OH)2");
    QCOMPARE(window_->formula_edit()->text(), QString("Ca(OH)2"));
    QVERIFY(window_->formula_edit()->y() >= window_->frame().ClientHeight());
    QVERIFY(window_->formula_edit()->visibleRegion().isEmpty());
    QVERIFY(AnyWhiteFrom(Strip(*window_), 0));
  }

  // levels: one letter per character; l letter height, s subscript, r
  // raised, - not measured (round bottoms, parentheses, blanks). drawn: the
  // characters as they are drawn, where they differ from the text.
  void Heights_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("levels");
    QTest::addColumn<QString>("drawn");
    struct Row {
      const char* name;
      const char* text;
      const char* levels;
      const char* drawn;
    };
    static const Row rows[] = {
        {"copper sulfate", "CuSO4.5H2O", "----sr-ls-", ""},
        {"digit after the dot at letter height", "H.7H2", "lrlls", ""},
        {"all digits after the dot", "H.17H2", "lrllls", ""},
        {"leading coefficient at letter height", "2H2O", "lls-", ""},
        {"asterisk drawn as the dot", "CaCl2*10H2O", "----srl-ls-", "CaCl2.10H2O"},
        {"coefficient after a blank", "H. 7H2", "lr-lls", ""},
        {"group multiplier", "(H)2", "-l-s", ""},
        {"charge after a caret, drawn without it", "SO4^2-", "llsr-", "SO42-"},
        {"charge in braces, drawn without them", "SO4{2-}", "llsr-", "SO42-"},
        {"subscripts and a superscript charge", "SO₄²⁻", "llsr-", "SO42-"},
        {"middle dot and subscripts", "CoCl₂·6H₂O", "l--lsrlls-", "CoCl2.6H2O"},
        // An isotope label stands raised before its symbol.
        {"label in superscript", "¹³CO₂", "rrlls", "13CO2"},
        {"label after a caret, drawn without it", "^13CO2", "rrlls", "13CO2"},
        {"label in square brackets", "[13C]O2", "-rrl-ls", ""},
        // Unread text stands where it looks as if it belongs: the dot still
        // raised while the part after it is typed, a count still lowered.
        {"dot at the end", "H2.", "lsr", ""},
        {"behind a bracket that closes nothing", "CaOH)2", "llll-s", ""},
    };
    for (const Row& row : rows) {
      QTest::newRow(row.name) << QString::fromUtf8(row.text) << QString(row.levels)
                              << QString(row.drawn);
    }
  }
  void Heights() {
    QFETCH(QString, text);
    QFETCH(QString, levels);
    QFETCH(QString, drawn);
    if (drawn.isEmpty()) drawn = text;
    // Set, not typed: the test keyboard types ASCII only.
    window_->formula_edit()->setText(text);
    const QImage strip = Strip(*window_);
    QVERIFY(OnlyNavyAndWhite(strip));

    FormulaStrip* formula_strip = window_->formula_strip();
    int x = 2;
    int letterBottom = -1;
    std::vector<std::pair<QChar, int>> bottoms;  // level, lowest row
    QCOMPARE(drawn.size(), levels.size());
    for (int i = 0; i < drawn.size(); ++i) {
      const int width = formula_strip->Advance(drawn[i].unicode());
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

  // Every dot, subscript and superscript is drawn as its plain character,
  // so one reading gives one picture.
  void NotationsLookAlike_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    for (const char* dot : {"*", "·", "⋅", "•", "∙"}) {
      QTest::newRow(dot) << "CuSO4" + QString::fromUtf8(dot) + "5H2O"
                         << "CuSO4.5H2O";
    }
    QTest::newRow("subscripts") << QString::fromUtf8("H₂O") << "H2O";
    QTest::newRow("superscript plus") << QString::fromUtf8("Na⁺") << "Na+";
    QTest::newRow("charge after a caret") << "SO4^2-" << QString::fromUtf8("SO₄²⁻");
    QTest::newRow("charge in braces") << "SO4{2-}" << QString::fromUtf8("SO₄²⁻");
    QTest::newRow("label after a caret") << "^13CO2" << QString::fromUtf8("¹³CO₂");
  }
  void NotationsLookAlike() {
    QFETCH(QString, text);
    QFETCH(QString, plain);
    window_->formula_edit()->setText(plain);
    const QImage expected = Strip(*window_);
    window_->formula_edit()->setText(text);
    QCOMPARE(Strip(*window_), expected);
  }

  void AsteriskLooksLikeDot() {
    ReplaceFormula(*window_, "CaCl2.10H2O");
    const QImage dot = Strip(*window_);
    ReplaceFormula(*window_, "CaCl2*10H2O");
    QCOMPARE(Strip(*window_), dot);
    QCOMPARE(window_->formula_edit()->text(), QString("CaCl2*10H2O"));
  }

  void ShorterFormulaLeavesNothingBehind() {
    ReplaceFormula(*window_, "Cu");
    const QImage copper = Strip(*window_);
    ReplaceFormula(*window_, "CuSO4.5H2O");
    for (int i = 0; i < 8; ++i) Press(Qt::Key_Backspace);
    QCOMPARE(window_->formula_edit()->text(), QString("Cu"));
    QCOMPARE(Strip(*window_), copper);
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    QVERIFY(!AnyWhiteFrom(Strip(*window_), 0));
  }

  // The strip draws each character from a copy rasterised once; it must
  // give exactly the pixels of drawing every character with Qt, cell by
  // cell, navy under white, as the strip is specified.
  void SameAsDrawingWithQt_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("copper sulfate") << "CuSO4.5H2O";
    QTest::newRow("overhanging letters") << "WjfyQ(Ti)2Vv";
    QTest::newRow("every printable character")
        << QString::fromLatin1(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTest::newRow("lower case and Latin-1")
        << QString::fromLatin1("[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\xe9\xdf\xb5");
    // Tungsten: the ellipsis comes only with the first character that does
    // not fit wholly.
    const int fitting = (257 - 2) / QFontMetrics(StripFont()).horizontalAdvance('W');
    QTest::newRow("as many as fit") << QString(fitting, 'W');
    QTest::newRow("one more") << QString(fitting + 1, 'W');
  }
  void SameAsDrawingWithQt() {
    QFETCH(QString, text);
    // Set, not typed: the test keyboard types ASCII only.
    window_->formula_edit()->setText(text);
    QCOMPARE(Strip(*window_), DrawnWithQt(text, 11, 1));
  }

  // On a screen of two or three device pixels to one the characters are
  // the font drawn at twice or three times its size, not the small picture
  // enlarged.
  void SharpOnWholeRatios_data() {
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QString>("text");
    for (const int ratio : {2, 3}) {
      const QByteArray at = " at " + QByteArray::number(ratio);
      QTest::newRow(("copper sulfate" + at).constData()) << ratio << "CuSO4.5H2O";
      QTest::newRow(("overhanging letters" + at).constData()) << ratio << "WjfyQ(Ti)2Vv[l]";
      QTest::newRow(("past the edge" + at).constData()) << ratio << QString(40, 'W');
    }
  }
  void SharpOnWholeRatios() {
    QFETCH(int, ratio);
    QFETCH(QString, text);
    StripPicture picture(QSize(257, 25), ratio);
    picture.Draw(text);
    QCOMPARE(picture.image().devicePixelRatio(), qreal(ratio));
    QCOMPARE(WithoutRatio(picture.image()), DrawnWithQt(text, 11 * ratio, ratio));
  }

  // Between whole ratios too: the counts lowered and the dot raised as at
  // ratio 1, by the scaled places, and no character the enlarged one.
  void SharpBetweenWholeRatios_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.25, 1.5, 2.0, 3.0}) {
      QTest::newRow(QByteArray::number(ratio).constData()) << ratio;
    }
  }
  void SharpBetweenWholeRatios() {
    QFETCH(qreal, ratio);
    const QString text = "H2.5Hl(H)";
    StripPicture picture(QSize(257, 25), ratio);
    picture.Draw(text);
    const QImage image = WithoutRatio(picture.image());
    QCOMPARE(image.size(), QSize(qCeil(257 * ratio), qCeil(25 * ratio)));
    QVERIFY(OnlyNavyAndWhite(image));

    StripPicture small(QSize(257, 25), 1);
    small.Draw(text);
    const QImage enlarged = small.image().scaled(image.size());
    QVERIFY(image != enlarged);

    auto scaled = [&](int y) { return qRound(y * ratio); };
    std::vector<int> bottoms;
    int x = scaled(2);
    for (const QChar c : text) {
      const int width = picture.Advance(c.unicode());
      bottoms.push_back(LowestWhiteRow(image, x, x + width));
      x += width;
    }
    const int letter = bottoms[0];
    QCOMPARE(bottoms[1] - letter, scaled(9) - scaled(5));  // the 2 lowered
    QCOMPARE(bottoms[2] - letter, scaled(2) - scaled(5));  // the dot raised
    QCOMPARE(bottoms[3], letter);                          // the 5 after the dot
    QCOMPARE(bottoms[5], letter);
  }

  // At every ratio the mark is the character's column and an underline at
  // the scaled place.
  void MarkAtRatios_data() {
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
      QTest::newRow(QByteArray::number(ratio).constData()) << ratio;
    }
  }
  void MarkAtRatios() {
    QFETCH(qreal, ratio);
    StripPicture picture(QSize(257, 25), ratio);
    picture.Draw("Fe3+", 4);
    const int left =
        qRound(2 * ratio) + picture.Advance('F') + picture.Advance('e') + picture.Advance('3');
    QVERIFY(
        MarkedOnly(WithoutRatio(picture.image()), left, picture.Advance('+'), qRound(23 * ratio)));
  }

  void LongPasteEndsInEllipsis() {
    ReplaceFormula(*window_, QString(40, 'W'));
    const QImage full = Strip(*window_);
    QCOMPARE(full, DrawnWithQt(QString(40, 'W'), 11, 1));
    // Far past the point where a 16-bit advance would wrap round.
    QGuiApplication::clipboard()->setText(QString(8000, 'W'));
    Click(window_->formula_strip());
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window_->formula_edit()->text().size(), 8000);
    QCOMPARE(Strip(*window_), full);
  }

  // After ERROR! the characters at fault stand in a red column over a
  // white underline, until the formula changes: all that the reason names
  // (a character, an unknown symbol's letters, a would-be symbol, a pair
  // of brackets); a fault past the edge marks the ellipsis.
  void FaultIsMarked_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("length");
    QTest::newRow("sign after a count") << "Fe3+" << 4 << 1;
    QTest::newRow("unknown symbol") << "H2Xq" << 3 << 2;
    QTest::newRow("three letters") << "Hex" << 1 << 3;
    QTest::newRow("empty brackets") << "Ca()2" << 3 << 2;
    QTest::newRow("past the edge") << QString(40, 'W') + "Xq" << 41 << 2;
  }
  void FaultIsMarked() {
    QFETCH(QString, formula);
    QFETCH(int, place);
    QFETCH(int, length);
    ReplaceFormula(*window_, formula);
    const QImage unmarked = Strip(*window_);
    Press(Qt::Key_Return);
    QCOMPARE(window_->molar_mass_edit()->text(), QString("ERROR!"));
    const QImage marked = Strip(*window_);

    FormulaStrip* strip = window_->formula_strip();
    int left = 2;
    for (int i = 0; i < place - 1; ++i) left += strip->Advance(formula[i].unicode());
    int width = 0;
    for (int i = place - 1; i < place - 1 + length; ++i)
      width += strip->Advance(formula[i].unicode());
    if (left + width > marked.width()) {  // the ellipsis marked
      width = strip->Advance(U'\u2026');
      left = 2;
      while (left + strip->Advance('W') + width <= marked.width()) left += strip->Advance('W');
    }
    QVERIFY(MarkedOnly(marked, left, width, 23));
    // Typing takes the mark away.
    Press(Qt::Key_End);
    Press(Qt::Key_Space);
    Press(Qt::Key_Backspace);
    QCOMPARE(Strip(*window_), unmarked);
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  MainWindow* window_ = nullptr;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestStrip)
#include "strip_test.moc"
