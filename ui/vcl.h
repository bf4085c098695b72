// The thin layer between the four windows and Qt 6 Widgets. It gives the
// window code the few operations it is written against: windows with Left,
// Top, Width, Height (outer sizes, the same on every desktop) and Visible;
// edit fields with OnKeyDown before OnKeyPress (Enter arrives as character
// 13), OnChange and OnClick; menu items whose check mark only their handler
// changes; list boxes, memos, static texts; and an image whose canvas has the
// drawing calls of the formula strip.
//
// Every handler runs through RunHandler: an error raised in it is shown in
// the application's error box and the program goes on. No exception ever
// leaves a handler into Qt.
#pragma once

#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRgb>
#include <QWidget>

#include <exception>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pondera {

// The program's texts hold single-byte characters; the windows show them as
// Latin-1, and a character the fields cannot hold that way reads as "?".
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

// The application title: the caption of the error box and the task bar's
// name. It is Qt's application name, never its display name, which Qt would
// append to every window caption.
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

// The error box: captioned with the application title, error icon, one OK
// button, the message with its full stop. Modal; returns once it is closed.
void ShowErrorBox(const std::string& message);

// Runs one event handler. A PonderaError (or any other std::exception) it
// raises is shown with ShowErrorBox; returns false then, so that the caller
// can skip the rest of the event, as the raised error ends it.
bool RunHandler(const std::function<void()>& handler) noexcept;

// Ends the process at once with `code`. Nothing after the call runs: no
// code that follows the message loop, no window's close handling.
[[noreturn]] void Halt(int code);

// The windows' font, embedded in the program: a condensed sans of 8 points
// at 96 pixels per inch (11 pixels), whose character cell is 13 pixels high.
QFont FormFont();
// The image canvas's font: the same size and cell in the regular width,
// drawn in one colour without smoothing, like a bitmap font.
QFont CanvasFont();

using TColor = QRgb;
constexpr TColor clBlack = 0xff000000;
constexpr TColor clNavy = 0xff000080;
constexpr TColor clWhite = 0xffffffff;

enum class TFillStyle {
  fsBorder,   // fill every connected pixel that is not the given colour
  fsSurface,  // fill every connected pixel that is the given colour
};

// A drawing surface over a bitmap. The defaults are a solid white brush and
// a black font, so TextOut paints each text cell's background with the
// brush colour.
class TCanvas {
 public:
  TCanvas(QImage& bitmap, std::function<void()> changed);

  struct TBrush {
    TColor Color = clWhite;
  } Brush;
  struct TFont {
    TColor Color = clBlack;
  } Font;

  void FloodFill(int x, int y, TColor color, TFillStyle style);
  // Draws `text` with its cell's top left at (x, y); the part outside the
  // bitmap is cut off.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight() const;

 private:
  QImage& bitmap_;
  std::function<void()> changed_;
  QFont font_;
  QFontMetrics metrics_;
  // The advance of each single character, looked up once: the strip asks
  // for one per character drawn.
  mutable std::array<int, 256> advances_;
};

// Position, size and visibility of a control inside its window.
template <class QtWidget>
class TControl : public QtWidget {
 public:
  explicit TControl(QWidget* parent) : QtWidget(parent) {}

  int Left() const { return this->x(); }
  int Top() const { return this->y(); }
  int Width() const { return this->width(); }
  int Height() const { return this->height(); }
  void SetBounds(int left, int top, int width, int height) {
    this->setGeometry(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
  }
  void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
  // The control's own flag: a control of a hidden window can be Visible.
  bool Visible() const { return !this->isHidden(); }
  void SetVisible(bool visible) { this->setVisible(visible); }
};

class TEdit : public TControl<QLineEdit> {
 public:
  explicit TEdit(QWidget* parent);

  std::string Text() const;
  void SetText(const std::string& text);
  void Clear();
  void SelectAll();
  // Gives the field the keyboard focus and makes its window the active one.
  void SetFocus();

  std::function<void()> OnChange;
  std::function<void()> OnClick;
  // Every key going down (Shift, arrows and Enter included), before
  // OnKeyPress. Gets Qt's key code and modifiers.
  std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;
  // Every key that types a character, Enter as character 13, Backspace as 8,
  // before the field's own handling of the key.
  std::function<void(char key)> OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Opening the menu bar from the keyboard keeps the selection: after a
  // molar mass the formula stays selected through an Options command, and
  // the next formula typed replaces it.
  void focusOutEvent(QFocusEvent* event) override;
};

class TStaticText : public TControl<QLabel> {
 public:
  TStaticText(QWidget* parent, const std::string& caption);

 protected:
  // A click on the text belongs to it, not to the window behind it.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TListBox : public TControl<QListWidget> {
 public:
  TListBox(QWidget* parent, int itemHeight);

  class TItems {
   public:
    explicit TItems(QListWidget& list) : list_(list) {}
    void Clear();
    void Add(const std::string& line);
    int Count() const;
    std::string operator[](int index) const;

   private:
    QListWidget& list_;
  };
  TItems& Items() { return items_; }

 private:
  TItems items_;
};

enum class TScrollStyle { ssNone, ssVertical };

enum class TMemoBorder { bsSingle, bsNone };

// A read-only text of fixed lines, wrapped at words.
class TMemo : public TControl<QPlainTextEdit> {
 public:
  TMemo(QWidget* parent, const std::vector<std::string>& lines, TScrollStyle scrollBars,
        TMemoBorder border = TMemoBorder::bsSingle);
  std::vector<std::string> Lines() const;
};

// An image that keeps its own bitmap: the first use of the canvas gives it a
// white one of the image's size, and whatever is drawn stays until redrawn.
class TImage : public TControl<QWidget> {
 public:
  explicit TImage(QWidget* parent);

  TCanvas& Canvas();
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage bitmap_;
  std::unique_ptr<TCanvas> canvas_;
};

// A menu command. It may carry a check mark, which only SetChecked changes:
// choosing the item runs OnClick with the mark as it was, and the handler
// decides whether to invert it.
class TMenuItem : public QAction {
 public:
  TMenuItem(const std::string& caption, QObject* parent);

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

  std::function<void()> OnClick;

 private:
  bool checked_ = false;
};

enum class TBorderStyle {
  bsSizeable,  // the frame adds 8 to the client width and 28 to the height
  bsSingle,    // not resizable; the frame adds 6 and 25
};

enum class TBorderIcons {
  SystemMenuMinimize,
  SystemMenuMinimizeMaximize,
};

// A top-level window. Left and Top are the position of its frame on the
// screen. Width and Height are outer sizes as a classic Windows desktop
// counts them, whatever frame the window manager draws: the client area
// plus 8 x 28 for a sizeable frame or 6 x 25 for a single one, and a menu
// bar counts to the outer height, not to the client area. So the numbers a
// window is given and reports mean the same on every desktop.
//
// A window is never made larger than the whole desktop: a size read from a
// file may be anything up to 65535, and a window of that size would take
// gigabytes of memory for nothing that can be seen.
class TForm : public QMainWindow {
 public:
  struct TDesign {
    std::string Caption;
    TBorderStyle Border;
    TBorderIcons Icons;
    int Left;
    int Top;
    int ClientWidth;
    int ClientHeight;
  };
  explicit TForm(const TDesign& design);

  // The client area, where the controls sit at their design coordinates.
  QWidget* Client() const { return client_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  int ClientWidth() const;
  int ClientHeight() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  // Showing a window also makes it the active one; showing a window that is
  // already shown changes nothing. Hiding never moves it.
  bool Visible() const;
  void SetVisible(bool visible);
  // Makes the window the active one (nothing when it is not shown).
  void SetFocus();

  // A click on the bare client area, and every change of the window's size.
  std::function<void()> OnClick;
  std::function<void()> OnResize;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Puts a menu bar above the client area.
  void SetMenu(QMenuBar* menu);

 private:
  int FrameWidth() const;
  int FrameHeight() const;
  int MenuHeight() const;
  void SetWindowSize(int width, int height);

  TBorderStyle border_;
  QWidget* client_;
};

}  // namespace pondera
