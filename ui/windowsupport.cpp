// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windowsupport.h"

#include "core/fileerror.h"
#include "core/errors.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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
QPointer<QWidget> pending_activation;
bool activation_queued = false;

void RequestActivation(QWidget* window) {
  pending_activation = window;
  if (activation_queued) return;
  activation_queued = true;
  QTimer::singleShot(0, qApp, [] {
    activation_queued = false;
    QWidget* target = pending_activation;
    pending_activation = nullptr;
    if (target != nullptr && target->isVisible()) target->activateWindow();
  });
}

}  // namespace

std::string ErrorLocationLine(const std::exception& error) {
  const FilePlace* place = PlaceOf(error);
  if (place == nullptr) return "";
  std::string line;
  if (!place->Path().empty()) {
    std::filesystem::path path = place->Path();
    std::error_code failed;
    if (std::filesystem::path absolute = std::filesystem::absolute(path, failed); !failed) {
      path = absolute;
    }
    line = path.string();
  }
  if (place->Line() > 0)
    line += (line.empty() ? "line " : ", line ") + std::to_string(place->Line());
  return line;
}

QString ErrorBoxText(const std::exception& error) {
  QString text = ToQString(WithFullStop(error.what()));
  // Paths are the system's own bytes, not the program's single-byte texts.
  if (const std::string where = ErrorLocationLine(error); !where.empty()) {
    text += '\n' + QFile::decodeName(where.c_str());
  }
  return text;
}

void ShowErrorBox(const std::exception& error) {
  const QPointer<QWidget> owner = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, ToQString(ApplicationTitle()), ErrorBoxText(error),
                  QMessageBox::Ok, owner);
  // A path may hold anything, "<" included; it is never markup.
  box.setTextFormat(Qt::PlainText);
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
    ShowErrorBox(error);
  }
  return false;
}

void ExitWithoutCleanUp(int code) {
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

QFont WindowFont() { return EmbeddedFont("Condensed"); }

QFont StripFont() {
  // The wider face: at this size in one colour the condensed one draws S
  // and 5 alike.
  QFont font = EmbeddedFont("Book");
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

qreal TextWidth(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right());
}

QFont FittingFont(const QFont& base, const QString& text, qreal width, qreal height) {
  QFont font = base;
  for (int pixels = base.pixelSize(); pixels > kSmallestFittingPixels; --pixels) {
    font.setPixelSize(pixels);
    if (TextWidth(font, text) <= width && QFontMetricsF(font).height() <= height) return font;
  }
  font.setPixelSize(std::min(base.pixelSize(), kSmallestFittingPixels));
  return font;
}

void FitWidgetFont(QWidget& widget, const QString& text, const QRectF& room) {
  const QFont base =
      widget.parentWidget() != nullptr ? widget.parentWidget()->font() : WindowFont();
  const QFont fitting = FittingFont(base, text, room.width(), room.height());
  if (fitting != widget.font()) widget.setFont(fitting);
}

QAction* AddMenuCommand(QMenu* menu, const char* caption, std::function<void()> handler) {
  auto* action = menu->addAction(QString::fromLatin1(caption));
  QObject::connect(action, &QAction::triggered, action,
                   [action, handler = std::move(handler)](bool checked) {
                     // Qt has already flipped the mark of a checkable action.
                     if (action->isCheckable()) action->setChecked(!checked);
                     RunHandler(handler);
                   });
  return action;
}

void CloseOnEscape(QWidget& window) {
  new QShortcut(QKeySequence(Qt::Key_Escape), &window, &window, &QWidget::close);
}

void SetFixedLines(QPlainTextEdit& text, const std::vector<std::string>& lines) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '\n';
    joined += lines[i];
  }
  text.setPlainText(ToQString(joined));
  text.setReadOnly(true);
  text.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

Qt::WindowFlags WithoutMaximizeBox() {
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

namespace {

// How far apart two rectangles are, squared; 0 when they touch or overlap.
long long SquaredGap(const QRect& a, const QRect& b) {
  const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return dx * dx + dy * dy;
}

// The start of a span of `length` moved onto [first, first + room): the
// least move that makes it whole there, or `first` when it is longer.
int Within(int start, int length, int first, int room) {
  if (length >= room) return first;
  return std::clamp(start, first, first + room - length);
}

}  // namespace

QRect PlaceInReach(const QRect& frame, const std::vector<QRect>& areas) {
  const QRect* nearest = nullptr;
  long long most_overlap = 0;
  long long least_gap = 0;
  for (const QRect& area : areas) {
    if (area.isEmpty()) continue;
    if (area.contains(frame)) return frame;
    const QRect common = area.intersected(frame);
    const long long overlap = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
    const long long gap = SquaredGap(frame, area);
    if (nearest == nullptr || overlap > most_overlap ||
        (overlap == most_overlap && gap < least_gap)) {
      nearest = &area;
      most_overlap = overlap;
      least_gap = gap;
    }
  }
  if (nearest == nullptr) return frame;
  return QRect(Within(frame.left(), frame.width(), nearest->left(), nearest->width()),
               Within(frame.top(), frame.height(), nearest->top(), nearest->height()),
               frame.width(), frame.height());
}

WindowFrame::WindowFrame(QMainWindow& window, FrameStyle style) : window_(window), style_(style) {
  window_.setFont(WindowFont());
  // Activation comes from Show and Activate alone.
  window_.setAttribute(Qt::WA_ShowWithoutActivating);
}

int WindowFrame::FrameWidth() const { return style_ == FrameStyle::kSizeable ? 8 : 6; }

int WindowFrame::FrameHeight() const { return style_ == FrameStyle::kSizeable ? 28 : 25; }

int WindowFrame::MenuHeight() const {
  const QWidget* bar = window_.menuWidget();
  if (bar == nullptr) return 0;
  const int height = bar->heightForWidth(window_.width());
  return height > 0 ? height : bar->sizeHint().height();
}

void WindowFrame::SetWindowSize(int width, int height) {
  const QScreen* desktop = window_.screen();
  const QSize limit = desktop != nullptr ? desktop->virtualSize() : QSize(width, height);
  width = std::clamp(width, 0, std::max(limit.width(), 0));
  height = std::clamp(height, MenuHeight(), std::max(limit.height(), MenuHeight()));
  if (style_ == FrameStyle::kFixedSize) {
    window_.setFixedSize(width, height);
  } else {
    window_.resize(width, height);
  }
  // Lays the client area out now, also for a window not yet shown (Qt would
  // wait until it is shown), so that what fills it follows at once.
  if (QLayout* layout = window_.layout()) {
    layout->invalidate();
    layout->activate();
  }
}

int WindowFrame::Left() const { return window_.x(); }

int WindowFrame::Top() const { return window_.y(); }

int WindowFrame::OuterWidth() const { return window_.width() + FrameWidth(); }

int WindowFrame::OuterHeight() const { return window_.height() + FrameHeight(); }

int WindowFrame::ClientWidth() const { return window_.width(); }

int WindowFrame::ClientHeight() const { return window_.height() - MenuHeight(); }

void WindowFrame::SetLeft(int left) { window_.move(left, window_.y()); }

void WindowFrame::SetTop(int top) { window_.move(window_.x(), top); }

void WindowFrame::SetOuterWidth(int width) {
  SetWindowSize(width - FrameWidth(), window_.height());
}

void WindowFrame::SetOuterHeight(int height) {
  SetWindowSize(window_.width(), height - FrameHeight());
}

void WindowFrame::SetClientSize(int width, int height) {
  SetWindowSize(width, height + MenuHeight());
}

bool WindowFrame::IsShown() const { return window_.isVisible(); }

void WindowFrame::Show() {
  if (window_.isVisible()) return;
  KeepInReach();
  window_.show();
  RequestActivation(&window_);
}

void WindowFrame::Hide() { window_.hide(); }

void WindowFrame::Activate() {
  if (!window_.isVisible()) return;
  if (!window_.isActiveWindow()) window_.raise();
  RequestActivation(&window_);
}

void WindowFrame::KeepInReach() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(screen->availableGeometry());
  }
  const QRect frame(Left(), Top(), OuterWidth(), OuterHeight());
  const QRect reachable = PlaceInReach(frame, areas);
  if (reachable.topLeft() != frame.topLeft()) window_.move(reachable.topLeft());
}

}  // namespace pondera
