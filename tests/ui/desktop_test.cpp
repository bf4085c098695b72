// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a desktop, run at scale 1 and again at scale 2: every text
// fits the box it is shown in, the units sit on their fields' text line, a
// list too long for its window shows its scroll bar, the help pages read the
// same in other styles, a dark palette and a stylesheet that frames every
// box, inside the style's margins and under a title that fits, a screen
// reader is told what each control holds, and the strip is drawn at the
// screen's resolution.
#include "tests/support/uitesting.h"

#include "ui/fonts.h"
#include "ui/formulastrip.h"
#include "ui/mainwindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

#include <cstdlib>
#include <utility>
#include <vector>

namespace pondera {

namespace {

QString WithoutAccessKey(QString caption) { return caption.remove('&'); }

bool FitsWidth(const QFont& font, const QString& text, qreal width) {
  return TextWidth(font, text) <= width;
}

// What the line edit does with a text too wide for it: it scrolls, so the
// end of the text is no longer as far from its start as the text is wide.
bool ShownWhole(FieldEdit* field) {
  field->setCursorPosition(0);
  const int start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  field->setCursorPosition(static_cast<int>(field->text().size()));
  const int end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  const qreal width = QFontMetricsF(field->font()).horizontalAdvance(field->text());
  return std::abs((end - start) - width) <= 1 &&
         FitsWidth(field->font(), field->text(), field->TextRoom().width());
}

// Every line a page's layout made, and whether all lie inside the page.
struct PageLayout {
  QStringList lines;
  bool inside = true;
};

PageLayout LaidOut(QPlainTextEdit* page) {
  PageLayout laid_out;
  const int width = page->viewport()->width();
  qreal bottom = 0;
  for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      laid_out.lines << block.text().mid(line.textStart(), line.textLength());
      laid_out.inside &= line.naturalTextWidth() <= width;
    }
    bottom += page->document()->documentLayout()->blockBoundingRect(block).height();
  }
  laid_out.inside &= bottom <= page->viewport()->height();
  return laid_out;
}

// The first and the last row of `area` (device pixels) with ink: a pixel at
// least halfway from `background` to `ink`.
std::pair<int, int> InkRows(const QImage& image, const QRect& area, QColor background, QColor ink) {
  const int back = qGray(background.rgb());
  const int full = qGray(ink.rgb());
  int first = -1;
  int last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (std::abs(qGray(image.pixel(x, y)) - back) * 2 >= std::abs(full - back)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

// Where `text` drawn in `font` has its first and last rows of ink, in
// device pixels from its baseline.
std::pair<int, int> InkAroundBaseline(const QFont& font, const QString& text, qreal ratio) {
  constexpr int kBaseline = 40;
  QImage image(QSize(qCeil(120 * ratio), qCeil(60 * ratio)), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(4, kBaseline), text);
  painter.end();
  const auto [first, last] = InkRows(image, image.rect(), Qt::white, Qt::black);
  const int baseline = qRound(kBaseline * ratio);
  return {first - baseline, last - baseline};
}

// The device row of the baseline `text` is drawn on inside `area` of the
// window's picture, found from its ink.
int BaselineSeen(const QImage& shown, const QRect& area, const QFont& font, const QString& text,
                 QColor background, QColor ink) {
  const qreal ratio = shown.devicePixelRatio();
  const QRect device(
      QPoint(qFloor(area.left() * ratio), qFloor(area.top() * ratio)),
      QPoint(qCeil((area.right() + 1) * ratio) - 1, qCeil((area.bottom() + 1) * ratio) - 1));
  const auto [first, last] = InkRows(shown, device & shown.rect(), background, ink);
  const auto [above, below] = InkAroundBaseline(font, text, ratio);
  // Both ends of the ink agree on one baseline, or the text was drawn
  // otherwise than `font` draws it.
  if (first - above != last - below) return -1000 - (first - above) + (last - below);
  return first - above;
}

// A list shows all of its lines, or a scroll bar that says there are more.
bool ShowsItAllOrAScrollBar(QAbstractScrollArea* list) {
  QScrollBar* bar = list->verticalScrollBar();
  if (bar->maximum() == 0) return true;
  const QRect in_window(bar->mapTo(list->window(), QPoint(0, 0)), bar->size());
  return bar->isVisible() && bar->width() > 0 && bar->height() > 0 &&
         list->window()->rect().contains(in_window) &&
         !list->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
}

// Whether `area` (device pixels) holds ink: a pixel clearly darker or
// lighter than `background`, not the faint edge of a smoothed glyph.
bool InkIn(const QImage& image, const QRect& area, QColor background) {
  constexpr int kClearly = 48;
  const int back = qGray(background.rgb());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (std::abs(qGray(image.pixel(x, y)) - back) > kClearly) return true;
    }
  }
  return false;
}

}  // namespace

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { style_name_ = QApplication::style()->name(); }
  void init() {
    program_ = std::make_unique<RunningProgram>();
    window_ = &program_->window();
  }
  void cleanup() {
    FinishProgram(program_);
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(style_name_));
    QApplication::setPalette(QApplication::style()->standardPalette());
  }

  void UnitLabelsFit() {
    for (FittingLabel* label :
         {window_->molar_mass_label(), window_->grams_label(), window_->moles_label()}) {
      const QRectF room = label->TextRoom();
      QVERIFY2(FitsWidth(label->font(), label->text(), room.width()), qPrintable(label->text()));
      QVERIFY(QFontMetricsF(label->font()).height() <= room.height());
      QCOMPARE(label->geometry().size(), label == window_->molar_mass_label() ? QSize(31, 17)
                                         : label == window_->grams_label()    ? QSize(10, 17)
                                                                              : QSize(20, 17));
    }
    // "mol" stands partly outside the client area; the part in sight
    // holds it.
    QCOMPARE(window_->moles_label()->TextRoom().width(), 18.0);
  }

  // Each unit sits on its field's text line, as "18.02 g/mol" is read.
  void UnitLabelsSitOnTheFieldsTextLine_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("style");
    QTest::newRow("molar mass") << "249.69"
                                << "Fusion";
    QTest::newRow("error, Windows style") << "ERROR!"
                                          << "Windows";
    // A long value in a smaller size of the font.
    QTest::newRow("longest scaled") << "-123.46E-12"
                                    << "Fusion";
  }
  void UnitLabelsSitOnTheFieldsTextLine() {
    QFETCH(QString, value);
    QFETCH(QString, style);
    QApplication::setStyle(QStyleFactory::create(style));
    const struct {
      FieldEdit* field;
      FittingLabel* label;
    } units[] = {
        {window_->molar_mass_edit(), window_->molar_mass_label()},
        {window_->grams_edit(), window_->grams_label()},
        {window_->moles_edit(), window_->moles_label()},
    };
    for (const auto& unit : units) unit.field->setText(value);
    QWidget* client = window_->centralWidget();
    const QImage shown = client->grab().toImage();
    for (const auto& unit : units) {
      const QPalette& field = unit.field->palette();
      const QPalette& label = unit.label->palette();
      const int field_line =
          BaselineSeen(shown, unit.field->geometry().adjusted(3, 3, -3, -3), unit.field->font(),
                       value, field.color(QPalette::Base), field.color(QPalette::Text));
      const int label_line =
          BaselineSeen(shown, unit.label->geometry(), unit.label->font(), unit.label->text(),
                       label.color(QPalette::Window), label.color(QPalette::WindowText));
      QVERIFY2(field_line >= 0, qPrintable(value));
      QVERIFY2(label_line == field_line, qPrintable(QString("%1 at %2, %3 at %4")
                                                        .arg(unit.label->text())
                                                        .arg(label_line)
                                                        .arg(value)
                                                        .arg(field_line)));
    }
  }

  void FieldsShowWhatTheProgramWrites_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("error") << "ERROR!";
    QTest::newRow("molar mass") << "249.69";
    QTest::newRow("large molar mass") << "40922.13";
    QTest::newRow("small amount") << "1.4613E-3";
    QTest::newRow("longest scaled") << "-123.46E-12";
  }
  void FieldsShowWhatTheProgramWrites() {
    QFETCH(QString, text);
    for (FieldEdit* field :
         {window_->molar_mass_edit(), window_->grams_edit(), window_->moles_edit()}) {
      const QRect place = field->geometry();
      field->setText(text);
      QVERIFY2(ShownWhole(field), qPrintable(text));
      QCOMPARE(field->geometry(), place);
    }
  }

  void MenuCaptionsFit() {
    QMenuBar* bar = window_->menuBar();
    for (QAction* title : bar->actions()) {
      const QString caption = WithoutAccessKey(title->text());
      QVERIFY2(FitsWidth(bar->font(), caption, bar->actionGeometry(title).width()),
               qPrintable(caption));
      QMenu* menu = title->menu();
      menu->popup(QPoint(0, 0));
      for (QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        const QString text = WithoutAccessKey(item->text());
        QVERIFY2(FitsWidth(menu->font(), text, menu->actionGeometry(item).width()),
                 qPrintable(text));
      }
      menu->hide();
    }
  }

  void ChecklistLinesFit() {
    // The longest names of the table.
    Click(window_->formula_strip());
    Type("Ad99RfUa2");
    Press(Qt::Key_Return);
    QListWidget* list = window_->checklist_window().line_list();
    QTRY_VERIFY(list->isVisible());
    QVERIFY(list->count() > 3);
    for (int i = 0; i < list->count(); ++i) {
      const QRect cell = list->visualItemRect(list->item(i));
      QVERIFY2(FitsWidth(list->font(), list->item(i)->text(), list->viewport()->width()),
               qPrintable(list->item(i)->text()));
      QVERIFY(QFontMetricsF(list->font()).height() <= cell.height());
    }
  }

  // At the default sizes, a list that cannot show all its lines shows its
  // scroll bar.
  void ListsShowTheyScroll() {
    window_->abbreviations_window().frame().Show();
    QPlainTextEdit* abbreviations = window_->abbreviations_window().abbreviation_list();
    QTRY_VERIFY(abbreviations->isVisible());
    QVERIFY(ShowsItAllOrAScrollBar(abbreviations));

    // Nine elements and the total: more lines than the checklist shows.
    Click(window_->formula_strip());
    Type("HLiBeBCNOFNa");
    Press(Qt::Key_Return);
    QListWidget* checklist = window_->checklist_window().line_list();
    QTRY_VERIFY(checklist->isVisible());
    QVERIFY(checklist->count() > 9);
    QVERIFY(ShowsItAllOrAScrollBar(checklist));
    QVERIFY(checklist->verticalScrollBar()->maximum() > 0);
  }

  void AbbreviationsFit() {
    QPlainTextEdit* list = window_->abbreviations_window().abbreviation_list();
    window_->abbreviations_window().frame().Show();
    QTRY_VERIFY(list->isVisible());
    const qreal room = list->viewport()->width() - 2 * list->document()->documentMargin();
    for (const QString& line : list->toPlainText().split('\n')) {
      QVERIFY2(FitsWidth(list->font(), line, room), qPrintable(line));
    }
  }

  void HelpPagesReadTheSame_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("Fusion") << "Fusion" << false << QString();
    QTest::newRow("Windows") << "Windows" << false << QString();
    QTest::newRow("dark palette") << "Fusion" << true << QString();
    QTest::newRow("framed boxes") << "Fusion" << false
                                  << "QPlainTextEdit, QLabel, QLineEdit "
                                     "{ border: 1px solid gray; }";
  }
  void HelpPagesReadTheSame() {
    QFETCH(QString, style);
    QFETCH(bool, dark);
    QFETCH(QString, sheet);
    HelpWindow& help = window_->help_window();
    std::vector<QString> texts;
    for (int i = 0; i < 5; ++i) texts.push_back(help.page(HelpPage(i))->toPlainText());

    QApplication::setStyle(QStyleFactory::create(style));
    if (dark) {
      QPalette palette = QApplication::palette();
      palette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
      palette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
      palette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
      palette.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
      QApplication::setPalette(palette);
    }
    qApp->setStyleSheet(sheet);
    for (int i = 0; i < 5; ++i) {
      help.ShowPage(HelpPage(i));
      QPlainTextEdit* page = help.page(HelpPage(i));
      QTRY_VERIFY(page->isVisible());
      QCOMPARE(page->toPlainText(), texts[i]);
      const PageLayout laid_out = LaidOut(page);
      QVERIFY2(laid_out.inside, qPrintable(laid_out.lines.join('|')));
      QCOMPARE(page->verticalScrollBar()->maximum(), 0);
      QVERIFY(page->palette().color(QPalette::Text) != page->palette().color(QPalette::Base));
      // The text keeps the style's margin from the page's edges.
      const int margin = page->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, page);
      const QImage shown = page->viewport()->grab().toImage();
      const qreal ratio = shown.devicePixelRatio();
      const int band = qFloor(margin * ratio);
      const QColor base = page->palette().color(QPalette::Base);
      QVERIFY(margin > 0);
      QVERIFY(InkIn(shown, shown.rect(), base));
      QVERIFY(!InkIn(shown, QRect(0, 0, band, shown.height()), base));
      QVERIFY(!InkIn(shown, QRect(0, 0, shown.width(), band), base));
      QVERIFY(!InkIn(shown, QRect(shown.width() - band, 0, band, shown.height()), base));
    }
    // The unit labels are fitted again in the new style.
    for (FittingLabel* label :
         {window_->molar_mass_label(), window_->grams_label(), window_->moles_label()}) {
      QVERIFY2(FitsWidth(label->font(), label->text(), label->TextRoom().width()),
               qPrintable(label->text()));
    }
  }

  // Each help title fits a title bar as wide as the window, in a bold title
  // font, as Qt's own title bars measure it, so that no window manager has
  // to cut it; every word of it after "Help:" is a word of the page's
  // heading.
  void HelpTitlesFitTheirTitleBar() {
    HelpWindow& help = window_->help_window();
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    for (int i = 0; i < 5; ++i) {
      help.ShowPage(HelpPage(i));
      const QString title = help.windowTitle();
      QVERIFY2(title.startsWith("Help: "), qPrintable(title));
      const QString heading = help.page(HelpPage(i))->toPlainText().section('\n', 0, 0);
      for (const QString& word : title.mid(6).split(' ')) {
        QVERIFY2(heading.contains(word, Qt::CaseInsensitive), qPrintable(title));
      }
      QStyleOptionTitleBar bar;
      bar.initFrom(&help);
      bar.rect = QRect(0, 0, help.frame().OuterWidth(),
                       help.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &help));
      bar.titleBarFlags = help.windowFlags();
      bar.titleBarState = Qt::WindowActive;
      const QRect room =
          help.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &help);
      QVERIFY2(FitsWidth(font, title, room.width()), qPrintable(title));
    }
  }

  void FieldsAreNamed() {
    const struct {
      FieldEdit* field;
      QLabel* label;
      const char* name;
    } fields[] = {
        {window_->molar_mass_edit(), window_->molar_mass_label(), "Molar mass (g/mol)"},
        {window_->grams_edit(), window_->grams_label(), "Mass (g)"},
        {window_->moles_edit(), window_->moles_label(), "Amount (mol)"},
        {window_->formula_edit(), nullptr, "Formula"},
    };
    for (const auto& each : fields) {
      QAccessibleInterface* field = QAccessible::queryAccessibleInterface(each.field);
      QVERIFY(field != nullptr);
      QCOMPARE(field->text(QAccessible::Name), QString(each.name));
      QVERIFY(!field->text(QAccessible::Description).isEmpty());
      if (each.label == nullptr) continue;
      QCOMPARE(each.label->buddy(), each.field);
      bool labelled = false;
      for (const auto& [other, relation] : field->relations(QAccessible::Label)) {
        labelled |= other->object() == each.label;
      }
      QVERIFY(labelled);
    }
  }

  // To a screen reader the strip is static text named "Formula", whose
  // value is the formula as read, in plain characters, and follows every
  // key. (The change event that goes with it reaches only a listening
  // screen reader, which the offscreen platform never has.)
  void StripTellsTheFormula() {
    Click(window_->formula_strip());
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(window_->formula_strip());
    QCOMPARE(strip->role(), QAccessible::StaticText);
    QCOMPARE(strip->text(QAccessible::Name), QString("Formula"));
    QVERIFY(!strip->text(QAccessible::Description).isEmpty());
    QString typed;
    for (const QChar c : QString("CuSO4")) {
      Type(QString(c));
      typed += c;
      QCOMPARE(strip->text(QAccessible::Value), typed);
    }
    Press(Qt::Key_Backspace);
    QCOMPARE(strip->text(QAccessible::Value), QString("CuSO"));

    const struct {
      const char* typed;
      const char* read;
    } readings[] = {
        {"CuSO4*5H2O", "CuSO4·5H2O"}, {"CuSO4 . 5H2O", "CuSO4 · 5H2O"},
        {"CoCl₂•6H₂O", "CoCl2·6H2O"}, {"SO₄²⁻", "SO4^2-"},
        {"[Fe(CN)6]-", "[Fe(CN)6]-"}, {"Fe3+", "Fe3+"},
        {"¹³CO₂", "^13CO2"},
    };
    for (const auto& reading : readings) {
      window_->formula_edit()->setText(QString::fromUtf8(reading.typed));
      QCOMPARE(strip->text(QAccessible::Value), QString::fromUtf8(reading.read));
      QCOMPARE(strip->text(QAccessible::Name), QString("Formula"));
    }
  }

  void ChecklistAndAbbreviationsAreRead() {
    Click(window_->formula_strip());
    Type("H2O");
    Press(Qt::Key_Return);
    QListWidget* list = window_->checklist_window().line_list();
    QTRY_VERIFY(list->isVisible());
    QAccessibleInterface* checklist = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(checklist->text(QAccessible::Name), QString("Checklist"));
    QVERIFY(!checklist->text(QAccessible::Description).isEmpty());
    QStringList read;
    for (int i = 0; i < checklist->childCount(); ++i) {
      read << checklist->child(i)->text(QAccessible::Name);
    }
    QVERIFY2(read.contains("Total: 3 atoms/groups") && read.contains("2 H  ( Hydrogen)"),
             qPrintable(read.join('|')));

    QAccessibleInterface* abbreviations =
        QAccessible::queryAccessibleInterface(window_->abbreviations_window().abbreviation_list());
    QCOMPARE(abbreviations->text(QAccessible::Name), QString("Abbrieviations"));
    QVERIFY(!abbreviations->text(QAccessible::Description).isEmpty());
    QAccessibleTextInterface* text = abbreviations->textInterface();
    QVERIFY(text != nullptr);
    QVERIFY(text->text(0, text->characterCount()).contains("Ph - Phenyl"));
  }

  // The caret is a white bar where the field's cursor is, a logical pixel
  // wide in whole device pixels, from the top of a raised character to the
  // foot of a subscript; it blinks, and a selection stands on blue.
  void CaretAndSelectionOnTheStrip() {
    FormulaStrip* strip = window_->formula_strip();
    const qreal ratio = strip->devicePixelRatioF();
    Click(strip);
    Type("CuSO4.5H2O");
    Press(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Right);
    QVERIFY(strip->caret_shown());
    const int x = qRound(2 * ratio) + strip->Advance('C') + strip->Advance('u') +
                  strip->Advance('S') + strip->Advance('O');
    const QRect bar(x, qRound(2 * ratio), std::max(1, qRound(ratio)),
                    qRound(22 * ratio) - qRound(2 * ratio));
    const QImage picture = strip->bitmap().convertToFormat(QImage::Format_RGB32);
    const auto painted = [strip] {
      return strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage shown = painted();
    QCOMPARE(shown.size(), picture.size());
    for (int py = 0; py < shown.height(); ++py) {
      for (int px = 0; px < shown.width(); ++px) {
        const QRgb expected = bar.contains(px, py) ? kWhite : picture.pixel(px, py);
        if ((shown.pixel(px, py) & RGB_MASK) != (expected & RGB_MASK)) {
          QFAIL(qPrintable(
              QString("pixel %1,%2 is %3").arg(px).arg(py).arg(shown.pixel(px, py), 0, 16)));
        }
      }
    }
    if (QGuiApplication::styleHints()->cursorFlashTime() > 0) {
      QTRY_VERIFY(!strip->caret_shown());
      QCOMPARE(painted(), picture);
    }
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(window_->formula_edit()->selectedText(), QString("SO"));
    const QImage selected = strip->bitmap().convertToFormat(QImage::Format_RGB32);
    const int s_left = qRound(2 * ratio) + strip->Advance('C') + strip->Advance('u');
    QCOMPARE(selected.pixel(s_left, 0) & RGB_MASK, kSelectionBlue & RGB_MASK);
    QCOMPARE(selected.pixel(s_left - 1, 0) & RGB_MASK, kNavy & RGB_MASK);
    QCOMPARE(selected.pixel(x, 0) & RGB_MASK, kNavy & RGB_MASK);
  }

  // The strip's picture has the screen's resolution and is painted one to
  // one onto it.
  void StripAtTheScreensRatio() {
    const qreal ratio = window_->formula_strip()->devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                        : 1.0);
    Click(window_->formula_strip());
    Type("CuSO4.5H2O");
    const QImage& shown = window_->formula_strip()->bitmap();
    QCOMPARE(shown.devicePixelRatio(), ratio);
    QCOMPARE(shown.size(), QSize(qCeil(257 * ratio), qCeil(25 * ratio)));
    StripPicture expected(QSize(257, 25), ratio);
    expected.Draw("CuSO4.5H2O");
    QCOMPARE(shown, expected.image());
    // With the keyboard elsewhere, so that no caret stands over it.
    Click(window_->grams_edit());
    QImage painted =
        window_->formula_strip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(painted.size(), shown.size());
    painted.setDevicePixelRatio(ratio);
    QCOMPARE(painted, shown);
  }

 private:
  std::unique_ptr<RunningProgram> program_;
  MainWindow* window_ = nullptr;
  QString style_name_;
};

}  // namespace pondera

QTEST_MAIN(pondera::TestDesktop)
#include "desktop_test.moc"
