// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checklistwindow.h"

#include "ui/menucommands.h"
#include "ui/screentext.h"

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
  CloseOnEscape(*this);
  frame_.TakeFirstPlace(kDefaultPlaces.checklist);
}

void ChecklistWindow::ClearLines() { line_list_->clear(); }

void ChecklistWindow::AddLine(const std::string& line) { line_list_->addItem(ToQString(line)); }

}  // namespace pondera
