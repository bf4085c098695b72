// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/helpwindow.h"

#include "ui/fonts.h"
#include "ui/menucommands.h"
#include "ui/screentext.h"
#include "ui/version.h"

#include <QAccessible>
#include <QEvent>
#include <QStyle>
#include <QTextDocument>

#include <string>
#include <vector>

namespace pondera {

namespace {

// A page as paragraphs of its lines. A paragraph is shown as its lines
// joined by a blank and wrapped at the page's width by the page itself, so
// it reads the same in any style, frame and font; an empty paragraph is an
// empty line.
using HelpText = std::vector<std::vector<std::string>>;

const HelpText kFindMolarWeightPage = {
    {"How to calculate the molar weight:"},
    {""},
    {"Simply write the chemical formula of the compound",
     "and press enter. If nothing appears in the blue",
     "window, then leftclick on it. To write a crystal water",
     "dot, use the period key. See help on abbrieviations", "for the use of these."},
    {""},
    {""},
};

const HelpText kCalculatePage = {
    {"How to calculate mol or gram:"},
    {""},
    {"Suppose you want to find mol from g/mol and g :"},
    {"1. Make sure the mol window is empty"},
    {"2. Have the right molar weight in the g/mol window."},
    {"3. Fill in the number of grams in the g window."},
    {"4. Press enter."},
    {"The mol window should now have a value. Follow",
     "similar procedure to find gram or molar weight."},
    {"If you have two values already, then click on the", "empty window and press enter."},
};

const HelpText kOptionsPage = {
    {"Options:"},
    {""},
    {"\"Checklist\" and \"abbrieviations\" are checked if you want",
     "to see them when you do calculations. If you want the",
     "program to remember the settings next time you use",
     "Pondera, you should have \"save prefs\" checked."},
    {"\"Reset prefs\" resets all settings to original values."},
};

const HelpText kAbbreviationsPage = {
    {"Abbrieviations:"},
    {""},
    {"Especially when writing organic formulas, abbrieviations",
     "are useful. I have added some to the periodic.txt file."},
    {"They work as if they were atoms, so Ph will be displayed",
     "as Phenyl in the checklist, not as 6 Carbon 5 Hydrogen."},
    {"Please do not confuse Ph and Bz. It's a common error."},
    {"At the end of periodic.txt, you will find Ua-Uz as user",
     "defined symbols. F.ex. try replacing Ug with the line:"},
    {"Sf 96.07 Sulfate (96.07 is the molar weight of sulfate)"},
};

const HelpText kAboutPage = {
    {std::string("About Pondera v") + kVersion},
    {""},
    {"If you have any comments or just want to say hello,", "please mail me:"},
    {"the Pondera developers, through the project's page"},
    {""},
    {"Written by the Pondera developers."},
    {""},
    {std::string("Version ") + kVersion + ", released in 2026."},
};

// How formulas are written, with an example of each rule: a page of our
// own, longer than the window, so it scrolls.
const HelpText kWritingFormulasPage = {
    {"Writing formulas:"},
    {""},
    {"A symbol begins with a capital letter, so Co is cobalt and CO is carbon",
     "monoxide. Its count stands right behind it: H2O, or with subscripts H\u2082O."},
    {"Brackets ( ) [ ] { } make a group, and the number behind the closing",
     "bracket counts the whole group: Ca(OH)2, K3[Fe(CN)6]."},
    {"A dot adds a part, as in the crystal water of CuSO4.5H2O; the period",
     "key, * and \u00b7 all write it. A number in front of a part counts the whole",
     "part: in CuSO4.5H2O it is five H2O, and 2H2O alone is two waters."},
    {"A charge stands last: Na+, OH-, Fe+++, SO4^2-, SO4{2-} or SO\u2084\u00b2\u207b.",
     "Behind a count write it with ^: Fe^3+, not Fe3+, where 3 could be the",
     "count or the charge. Each charge adds or takes away an electron's mass."},
    {"An oxidation state cannot appear in a formula: Fe(III) gives ERROR!, for (III)",
     "would be three iodine atoms, and it does not change the mass anyway.",
     "Write the compound instead: FeCl3 for iron(III) chloride."},
    {"ERROR! in the g/mol window means the formula could not be read, or names",
     "a symbol that periodic.txt does not hold. The line under the windows says",
     "why and how to write it instead, and the blue window marks the",
     "characters at fault in red."},
};

std::vector<std::string> Paragraphs(const HelpText& text) {
  std::vector<std::string> paragraphs;
  for (const std::vector<std::string>& lines : text) {
    std::string paragraph;
    for (const std::string& line : lines) {
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += line;
    }
    paragraphs.push_back(std::move(paragraph));
  }
  return paragraphs;
}

// A page that shows all of its lines inside the margins the style gives
// a box's contents: where the window's font would need more lines than the
// page has room for, it takes the same face at a smaller pixel size.
// A page that does not fit keeps the window's font and scrolls instead.
class HelpPageText : public QPlainTextEdit {
 public:
  HelpPageText(QWidget* parent, HelpPageFit fit) : QPlainTextEdit(parent), fit_(fit) {
    KeepStyleMargins();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QPlainTextEdit::showEvent(event);
    Fit();
  }
  void resizeEvent(QResizeEvent* event) override {
    QPlainTextEdit::resizeEvent(event);
    Fit();
  }
  void changeEvent(QEvent* event) override {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
      KeepStyleMargins();
      Fit();
    }
  }

 private:
  // The text keeps the style's margin from every edge of the page, as a
  // dialog's contents do.
  void KeepStyleMargins() {
    document()->setDocumentMargin(style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, this));
  }

  // How high the page's text is in `font` at the page's width.
  qreal TextHeight(const QFont& font) const {
    QTextDocument measured;
    measured.setDefaultFont(font);
    measured.setDocumentMargin(document()->documentMargin());
    measured.setPlainText(toPlainText());
    measured.setTextWidth(contentsRect().width());
    return measured.size().height();
  }

  void Fit() {
    if (fitting_ || fit_ == HelpPageFit::kScrolls) return;
    fitting_ = true;
    const QFont font = LargestFittingFont(FittingBase(*this), [this](const QFont& candidate) {
      return TextHeight(candidate) <= contentsRect().height();
    });
    if (font != this->font()) setFont(font);
    fitting_ = false;
  }

  HelpPageFit fit_;
  bool fitting_ = false;
};

QPlainTextEdit* NewPage(QWidget* parent, const HelpText& text, bool visible,
                        HelpPageFit fit = HelpPageFit::kShrinks) {
  auto* page = new HelpPageText(parent, fit);
  // The pages are UTF-8, for the subscripts and charges of the examples.
  const std::vector<std::string> paragraphs = Paragraphs(text);
  std::string joined;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += paragraphs[i];
  }
  page->setPlainText(Utf8ToQString(joined));
  page->setReadOnly(true);
  page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  page->setAccessibleName(Utf8ToQString(text.front().front()));
  // No frame of its own, and no scroll bars: the page shows all of its
  // lines, or, when it scrolls, a bar only while it needs one.
  page->setFrameStyle(QFrame::NoFrame);
  page->setVerticalScrollBarPolicy(fit == HelpPageFit::kScrolls ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
  page->setGeometry(0, 0, 281, 153);
  page->setVisible(visible);
  return page;
}

}  // namespace

HelpWindow::HelpWindow()
    : QMainWindow(nullptr, Qt::Window), frame_(*this, kDefaultPlaces.help.style) {
  setWindowTitle("Help");
  auto* client = new QWidget(this);
  setCentralWidget(client);
  CloseOnEscape(*this);
  // Each title names its page in words of the page's heading, short enough
  // for the title bar at the window's default width: a window manager cuts
  // a longer one, in the middle of a word as likely as not.
  const struct {
    const HelpText* text;
    const char* title;
  } pages[] = {
      {&kFindMolarWeightPage, "Help: Molar weight"},
      {&kCalculatePage, "Help: Mol or gram"},
      {&kOptionsPage, "Help: Options"},
      {&kAbbreviationsPage, "Help: Abbrieviations"},
      {&kAboutPage, "Help: About Pondera"},
  };
  // The calculating and the about page start visible, the about page on
  // top; every Help command leaves one.
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    const bool visible = i == static_cast<std::size_t>(HelpPage::kCalculateMolOrGram) ||
                         i == static_cast<std::size_t>(HelpPage::kAbout);
    pages_.push_back(NewPage(client, *pages[i].text, visible));
    titles_.push_back(QString::fromLatin1(pages[i].title));
  }
  frame_.TakeFirstPlace(kDefaultPlaces.help);
}

void HelpWindow::ShowPage(HelpPage shown) { ShowPageAt(static_cast<std::size_t>(shown)); }

int HelpWindow::AddPage(const QString& title, const std::vector<std::string>& paragraphs,
                        HelpPageFit fit) {
  HelpText text;
  for (const std::string& paragraph : paragraphs) text.push_back({paragraph});
  pages_.push_back(NewPage(centralWidget(), text, false, fit));
  titles_.push_back(title);
  return static_cast<int>(pages_.size() - 1);
}

int HelpWindow::AddWritingFormulasPage() {
  return AddPage("Help: Writing formulas", Paragraphs(kWritingFormulasPage), HelpPageFit::kScrolls);
}

void HelpWindow::ShowAddedPage(int number) { ShowPageAt(static_cast<std::size_t>(number)); }

void HelpWindow::ShowPageAt(std::size_t shown) {
  frame_.Show();
  for (std::size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(i == shown);
  if (windowTitle() == titles_[shown]) return;
  setWindowTitle(titles_[shown]);
  // The title is the window's name to a screen reader, which Qt does not
  // tell of the change.
  QAccessibleEvent renamed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
}

}  // namespace pondera
