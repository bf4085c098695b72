// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checklistwindow.h"

#include "ui/menucommands.h"
#include "ui/screentext.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cmath>

namespace pondera {

namespace {

// The list's lines are as high as the font's character cell.
constexpr int kLineHeight = 13;

// Marks the item that holds a reason.
constexpr int kReasonRole = Qt::UserRole + 1;

// The reason laid out in lines no wider than `width`: broken at blanks, and
// a word wider than that (a long path) where the width ends, never cut.
void LayOutReason(QTextLayout& layout, int width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal top = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, top));
    top += line.height();
  }
  layout.endLayout();
}

int ReasonHeight(const QString& reason, const QFont& font, int width) {
  QTextLayout layout(reason, font);
  LayOutReason(layout, width);
  return static_cast<int>(std::ceil(layout.boundingRect().height()));
}

// Lines as high as the font's character cell; a reason as high as its
// wrapped lines, drawn wrapped.
class ChecklistDelegate : public QStyledItemDelegate {
 public:
  ChecklistDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (const QVariant given = index.data(Qt::SizeHintRole); given.isValid()) {
      return given.toSize();
    }
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!index.data(kReasonRole).toBool()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    const QWidget* list = option.widget;
    QStyle* style = list != nullptr ? list->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, list);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    QTextLayout layout(index.data(Qt::DisplayRole).toString(), option.font);
    LayOutReason(layout, option.rect.width() - 2 * margin);
    painter->save();
    painter->setPen(option.palette.color(option.state.testFlag(QStyle::State_Selected)
                                             ? QPalette::HighlightedText
                                             : QPalette::Text));
    layout.draw(painter, QPointF(option.rect.left() + margin, option.rect.top()));
    painter->restore();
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
  line_list_->setItemDelegate(new ChecklistDelegate(kLineHeight, line_list_));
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

void ChecklistWindow::WrapReason() {
  line_list_->clear();
  if (reason_.isEmpty()) return;
  // One item, wrapped to the list's width: a screen reader reads the reason
  // whole. Its text stands a focus frame's margin and a pixel in from
  // either side.
  const int margin =
      2 * (line_list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, line_list_) + 1);
  const QFont font = line_list_->font();
  int width = line_list_->viewport()->width();
  int height = ReasonHeight(reason_, font, width - margin);
  // A reason that needs the vertical scroll bar is wrapped to the room it
  // leaves.
  if (!line_list_->verticalScrollBar()->isVisible() && height > line_list_->viewport()->height()) {
    width -= line_list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, line_list_);
    height = ReasonHeight(reason_, font, width - margin);
  }
  auto* item = new QListWidgetItem(reason_);
  item->setData(kReasonRole, true);
  item->setSizeHint(QSize(width, height));
  line_list_->addItem(item);
}

bool ChecklistWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == line_list_->viewport() && event->type() == QEvent::Resize && !reason_.isEmpty()) {
    WrapReason();
  }
  return QMainWindow::eventFilter(watched, event);
}

void ChecklistWindow::AddLine(const std::string& line) { line_list_->addItem(ToQString(line)); }

}  // namespace pondera
