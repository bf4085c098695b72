#include "ui/vcl.h"

#include "core/numbers.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace pondera {

QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text) { return text.toLatin1().toStdString(); }

void SetApplicationTitle(const std::string& title) {
  QCoreApplication::setApplicationName(ToQString(title));
}

std::string ApplicationTitle() { return FromQString(QCoreApplication::applicationName()); }

namespace {

// The window that is made active once the running event is done. Showing a
// window and then focusing another in the same handler must leave the
// second one active, so only the last request counts, and no window takes
// the activation on its own when it is shown (a window manager may map it
// only after the second request).
QPointer<QWidget> PendingActivation;
bool ActivationQueued = false;

void RequestActivation(QWidget* window) {
  PendingActivation = window;
  if (ActivationQueued) return;
  ActivationQueued = true;
  QTimer::singleShot(0, qApp, [] {
    ActivationQueued = false;
    QWidget* target = PendingActivation;
    PendingActivation = nullptr;
    if (target != nullptr && target->isVisible()) target->activateWindow();
  });
}

}  // namespace

void ShowErrorBox(const std::string& message) {
  const QPointer<QWidget> owner = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, ToQString(ApplicationTitle()),
                  ToQString(WithFullStop(message)), QMessageBox::Ok, owner);
  box.exec();
  // The window the error came from is active again once the box is closed,
  // whether or not the window manager sees to it.
  if (owner != nullptr) RequestActivation(owner);
}

bool RunHandler(const std::function<void()>& handler) noexcept {
  if (!handler) return true;
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
  return false;
}

void Halt(int code) {
  std::fflush(nullptr);
  // Not std::exit: the application object still lives on main's stack, and
  // Qt's global objects must not be torn down under it.
  std::_Exit(code);
}

namespace {

// Both faces are of the family "DejaVu Sans"; they are told apart by style.
QFont EmbeddedFont(const char* style) {
  static const QString family = [] {
    QString name;
    for (const char* file : {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSansCondensed.ttf"}) {
      const QStringList families =
          QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(file));
      if (!families.isEmpty()) name = families.first();
    }
    return name;
  }();
  QFont font = QFontDatabase::font(family, style, 8);
  font.setPixelSize(11);
  return font;
}

}  // namespace

QFont FormFont() { return EmbeddedFont("Condensed"); }

QFont CanvasFont() {
  // The wider face: at this size in one colour the condensed one draws S
  // and 5 alike.
  QFont font = EmbeddedFont("Book");
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

TCanvas::TCanvas(QImage& bitmap, std::function<void()> changed)
    : bitmap_(bitmap), changed_(std::move(changed)), font_(CanvasFont()), metrics_(font_) {
  advances_.fill(-1);
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
  const int width = bitmap_.width();
  const int height = bitmap_.height();
  const QRgb rgb = color & RGB_MASK;
  const QRgb fill = Brush.Color | ~RGB_MASK;
  auto fillable = [&](QRgb pixel) {
    const bool same = (pixel & RGB_MASK) == rgb;
    return style == TFillStyle::fsBorder ? !same : same;
  };
  auto line = [&](int row) { return reinterpret_cast<QRgb*>(bitmap_.scanLine(row)); };
  if (x < 0 || y < 0 || x >= width || y >= height) return;

  // The usual case: no pixel of the border colour at all, so the fill
  // covers the whole bitmap.
  if (style == TFillStyle::fsBorder) {
    bool border = false;
    for (int row = 0; row < height && !border; ++row) {
      const QRgb* pixels = line(row);
      for (int column = 0; column < width; ++column) border |= (pixels[column] & RGB_MASK) == rgb;
    }
    if (!border) {
      for (int row = 0; row < height; ++row) std::fill_n(line(row), width, fill);
      if (changed_) changed_();
      return;
    }
  }

  // Four-connected, by spans, each pixel filled once: under the border style
  // a fill colour that differs from the border would otherwise be refilled
  // for ever.
  std::vector<char> seen(static_cast<std::size_t>(width) * height, 0);
  auto open = [&](int column, int row) {
    return !seen[static_cast<std::size_t>(row) * width + column] && fillable(line(row)[column]);
  };
  std::vector<QPoint> todo{QPoint(x, y)};
  while (!todo.empty()) {
    const QPoint p = todo.back();
    todo.pop_back();
    const int row = p.y();
    if (!open(p.x(), row)) continue;
    int left = p.x();
    int right = p.x();
    while (left > 0 && open(left - 1, row)) --left;
    while (right + 1 < width && open(right + 1, row)) ++right;
    QRgb* pixels = line(row);
    for (int column = left; column <= right; ++column) {
      seen[static_cast<std::size_t>(row) * width + column] = 1;
      pixels[column] = fill;
    }
    for (const int next : {row - 1, row + 1}) {
      if (next < 0 || next >= height) continue;
      for (int column = left; column <= right; ++column) {
        if (open(column, next) && (column == left || !open(column - 1, next)))
          todo.push_back(QPoint(column, next));
      }
    }
  }
  if (changed_) changed_();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const QString qtext = ToQString(text);
  QPainter painter(&bitmap_);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font_);
  painter.fillRect(QRect(x, y, TextWidth(text), metrics_.height()), QColor::fromRgb(Brush.Color));
  painter.setPen(QColor::fromRgb(Font.Color));
  painter.drawText(x, y + metrics_.ascent(), qtext);
  painter.end();
  if (changed_) changed_();
}

int TCanvas::TextWidth(const std::string& text) const {
  if (text.size() == 1) {
    int& advance = advances_[static_cast<unsigned char>(text[0])];
    if (advance < 0) advance = metrics_.horizontalAdvance(ToQString(text));
    return advance;
  }
  return metrics_.horizontalAdvance(ToQString(text));
}

int TCanvas::TextHeight() const { return metrics_.height(); }

namespace {

std::optional<char> TypedCharacter(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return char(13);
  const QString text = event.text();
  if (text.size() != 1 || event.key() == Qt::Key_Delete) return std::nullopt;
  const char16_t c = text.at(0).unicode();
  if (c == 0x7f) return std::nullopt;
  return c < 256 ? static_cast<char>(c) : '?';
}

}  // namespace

TEdit::TEdit(QWidget* parent) : TControl<QLineEdit>(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] { RunHandler(OnChange); });
}

std::string TEdit::Text() const { return FromQString(text()); }

void TEdit::SetText(const std::string& text) { setText(ToQString(text)); }

void TEdit::Clear() { clear(); }

void TEdit::SelectAll() { selectAll(); }

void TEdit::SetFocus() {
  setFocus(Qt::OtherFocusReason);
  if (auto* form = dynamic_cast<TForm*>(window())) form->SetFocus();
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  // An error raised by a handler ends the key: the field does not get it.
  if (OnKeyDown && !RunHandler([&] { OnKeyDown(event->key(), event->modifiers()); })) return;
  if (OnKeyPress) {
    if (const std::optional<char> key = TypedCharacter(*event)) {
      if (!RunHandler([&] { OnKeyPress(*key); })) return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    RunHandler(OnClick);
  }
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::MenuBarFocusReason || !hasSelectedText()) {
    QLineEdit::focusOutEvent(event);
    return;
  }
  const int start = selectionStart();
  const int length = selectionLength();
  const bool cursorAtStart = cursorPosition() == start;
  QLineEdit::focusOutEvent(event);
  if (cursorAtStart) {
    setSelection(start + length, -length);
  } else {
    setSelection(start, length);
  }
}

TStaticText::TStaticText(QWidget* parent, const std::string& caption) : TControl<QLabel>(parent) {
  setText(ToQString(caption));
  setFocusPolicy(Qt::NoFocus);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TStaticText::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TStaticText::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

namespace {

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

TListBox::TListBox(QWidget* parent, int itemHeight) : TControl<QListWidget>(parent), items_(*this) {
  setItemDelegate(new FixedHeightDelegate(itemHeight, this));
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TListBox::TItems::Clear() { list_.clear(); }

void TListBox::TItems::Add(const std::string& line) { list_.addItem(ToQString(line)); }

int TListBox::TItems::Count() const { return list_.count(); }

std::string TListBox::TItems::operator[](int index) const {
  const QListWidgetItem* item = list_.item(index);
  return item != nullptr ? FromQString(item->text()) : std::string();
}

TMemo::TMemo(QWidget* parent, const std::vector<std::string>& lines, TScrollStyle scrollBars,
             TMemoBorder border)
    : TControl<QPlainTextEdit>(parent) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  setPlainText(ToQString(text));
  setReadOnly(true);
  if (border == TMemoBorder::bsNone) {
    setFrameStyle(QFrame::NoFrame);
    document()->setDocumentMargin(0);
  } else {
    document()->setDocumentMargin(1);
  }
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(scrollBars == TScrollStyle::ssVertical ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
}

std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> lines;
  for (const QString& line : toPlainText().split(QChar('\n'))) lines.push_back(FromQString(line));
  return lines;
}

TImage::TImage(QWidget* parent) : TControl<QWidget>(parent) {}

TCanvas& TImage::Canvas() {
  if (!canvas_) {
    bitmap_ = QImage(size(), QImage::Format_RGB32);
    bitmap_.fill(Qt::white);
    canvas_ = std::make_unique<TCanvas>(bitmap_, [this] { update(); });
  }
  return *canvas_;
}

void TImage::paintEvent(QPaintEvent*) {
  if (bitmap_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, bitmap_);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    RunHandler(OnClick);
  }
}

TMenuItem::TMenuItem(const std::string& caption, QObject* parent)
    : QAction(ToQString(caption), parent) {
  connect(this, &QAction::triggered, this, [this] {
    // Qt has already flipped the mark of a checkable action; put it back,
    // so that the handler sees it as the user saw it and decides itself.
    if (isCheckable()) setChecked(checked_);
    RunHandler(OnClick);
  });
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  setCheckable(true);
  setChecked(checked);
}

namespace {

// The client area: controls sit on it at their design coordinates, and a
// click on a bare part of it is the window's click.
class ClientArea : public QWidget {
 public:
  ClientArea(QWidget* parent, const std::function<void()>& onClick)
      : QWidget(parent), onClick_(onClick) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      RunHandler(onClick_);
    }
  }

 private:
  const std::function<void()>& onClick_;
};

Qt::WindowFlags FlagsFor(TBorderIcons icons) {
  if (icons == TBorderIcons::SystemMenuMinimizeMaximize) return Qt::Window;
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace

TForm::TForm(const TDesign& design)
    : QMainWindow(nullptr, FlagsFor(design.Icons)),
      border_(design.Border),
      client_(new ClientArea(this, OnClick)) {
  setWindowTitle(ToQString(design.Caption));
  setFont(FormFont());
  // Activation comes from SetVisible and SetFocus alone.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setCentralWidget(client_);
  move(design.Left, design.Top);
  SetWindowSize(design.ClientWidth, design.ClientHeight);
}

void TForm::SetMenu(QMenuBar* menu) {
  const int clientHeight = ClientHeight();
  setMenuBar(menu);
  SetWindowSize(width(), clientHeight + MenuHeight());
}

int TForm::FrameWidth() const { return border_ == TBorderStyle::bsSizeable ? 8 : 6; }

int TForm::FrameHeight() const { return border_ == TBorderStyle::bsSizeable ? 28 : 25; }

int TForm::MenuHeight() const {
  const QWidget* bar = menuWidget();
  if (bar == nullptr) return 0;
  const int height = bar->heightForWidth(width());
  return height > 0 ? height : bar->sizeHint().height();
}

void TForm::SetWindowSize(int width, int height) {
  const QScreen* desktop = screen();
  const QSize limit = desktop != nullptr ? desktop->virtualSize() : QSize(width, height);
  width = std::clamp(width, 0, std::max(limit.width(), 0));
  height = std::clamp(height, MenuHeight(), std::max(limit.height(), MenuHeight()));
  if (border_ == TBorderStyle::bsSingle) {
    setFixedSize(width, height);
  } else {
    resize(width, height);
  }
  // Lays the client area out now, also for a window not yet shown.
  if (layout() != nullptr) layout()->activate();
  // Qt tells a hidden window of its new size only when it is shown; the
  // resize handler runs at once all the same, so that the contents follow.
  if (!isVisible()) RunHandler(OnResize);
}

int TForm::Left() const { return x(); }

int TForm::Top() const { return y(); }

int TForm::Width() const { return width() + FrameWidth(); }

int TForm::Height() const { return height() + FrameHeight(); }

int TForm::ClientWidth() const { return width(); }

int TForm::ClientHeight() const { return height() - MenuHeight(); }

void TForm::SetLeft(int left) { move(left, y()); }

void TForm::SetTop(int top) { move(x(), top); }

void TForm::SetWidth(int width) { SetWindowSize(width - FrameWidth(), height()); }

void TForm::SetHeight(int height) { SetWindowSize(this->width(), height - FrameHeight()); }

bool TForm::Visible() const { return isVisible(); }

void TForm::SetVisible(bool visible) {
  if (!visible) {
    hide();
    return;
  }
  if (isVisible()) return;
  show();
  RequestActivation(this);
}

void TForm::SetFocus() {
  if (!isVisible()) return;
  if (!isActiveWindow()) raise();
  RequestActivation(this);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  RunHandler(OnResize);
}

}  // namespace pondera
