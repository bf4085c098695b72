// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checklistwindow.h"

#include "ui/menucommands.h"
#include "ui/screentext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>

namespace pondera {

namespace {

// The list's lines are as high as the font's character cell.
constexpr int kLineHeight = 13;

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

}  // namespace

ChecklistWindow::ChecklistWindow()
    : QMainWindow(nullptr, WithoutMaximizeBox()),
      frame_(*this, kDefaultPlaces.checklist.style),
      line_list_(new QListWidget(this)) {
  setWindowTitle("Checklist");
  line_list_->setItemDelegate(new FixedHeightDelegate(kLineHeight, line_list_));
  line_list_->setUniformItemSizes(true);
  line_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  line_list_->setAccessibleName("Checklist");
  line_list_->setAccessibleDescription(
      "The atoms and groups of the last formula, with their counts");
  setCentralWidget(line_list_);
  // The viewport's size, not the list's: it changes after the list's own.
  line_list_->viewport()->installEventFilter(this);
  CloseOnEscape(*this);
  frame_.TakeFirstPlace(kDefaultPlaces.checklist);
}

void ChecklistWindow::ClearLines() {
  reason_.clear();
  line_list_->clear();
}

void ChecklistWindow::ShowReason(const QString& reason) {
  reason_ = reason;
  WrapReason();
}

namespace {

// `text` broken at blanks into lines no wider than `width`; a word wider
// than that (a long path) is broken where the width ends.
QStringList WrappedLines(const QString& text, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (QString word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + ' ' + word;
    if (metrics.horizontalAdvance(longer) <= width) {
      line = longer;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    while (word.size() > 1 && metrics.horizontalAdvance(word) > width) {
      qsizetype fits = 1;
      while (fits < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= width) ++fits;
      lines << word.left(fits);
      word.remove(0, fits);
    }
    line = word;
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

}  // namespace

void ChecklistWindow::WrapReason() {
  line_list_->clear();
  if (reason_.isEmpty()) return;
  // The item's text stands a focus frame's margin and a pixel in from
  // either side.
  const int margin =
      2 * (line_list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, line_list_) + 1);
  const QFontMetrics metrics = line_list_->fontMetrics();
  int width = line_list_->viewport()->width() - margin;
  QStringList lines = WrappedLines(reason_, metrics, width);
  // Lines that need the vertical scroll bar are wrapped to the room it
  // leaves.
  if (!line_list_->verticalScrollBar()->isVisible() &&
      lines.size() * kLineHeight > line_list_->viewport()->height()) {
    width -= line_list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, line_list_);
    lines = WrappedLines(reason_, metrics, width);
  }
  line_list_->addItems(lines);
}

bool ChecklistWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == line_list_->viewport() && event->type() == QEvent::Resize && !reason_.isEmpty()) {
    WrapReason();
  }
  return QMainWindow::eventFilter(watched, event);
}

void ChecklistWindow::AddLine(const std::string& line) { line_list_->addItem(ToQString(line)); }

}  // namespace pondera
