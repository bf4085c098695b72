// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formulaaccessible.h"

#include "ui/formulastrip.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

namespace pondera {

namespace {

// The property of a field that names the strip it is shown on.
constexpr char kShownOnStrip[] = "ponderaShownOnStrip";

// A field without the property gives an invalid QVariant, whose value is a null pointer, so null
// here means that the field is shown on no strip.
FormulaStrip* StripOf(const QObject* field) {
  return qobject_cast<FormulaStrip*>(field->property(kShownOnStrip).value<QObject*>());
}

// A text whose characters stand on the strip. Offsets are in the text's
// UTF-16 units; a character's rectangle is its cell on the strip, on the
// screen.
class TextOnStrip : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  TextOnStrip(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  // The text interface is a second base class at another address within the object, so the
  // static_cast has to adjust the pointer before its type is lost in void*.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // There is at most one selection, so only index 0 can have a range; another index, or no
  // selection, gives 0 and 0. The range is told in text order, whichever end the caret is on.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    int anchor = 0;
    int caret = 0;
    if (index == 0 && Selection(&anchor, &caret)) {
      *start = std::min(anchor, caret);
      *end = std::max(anchor, caret);
    }
  }
  int selectionCount() const override {
    int anchor = 0;
    int caret = 0;
    return Selection(&anchor, &caret) ? 1 : 0;
  }
  void addSelection(int start, int end) override { SetSelection(start, end); }
  // Collapses the selection onto the caret: an anchor equal to the caret means that nothing is
  // selected.
  void removeSelection(int) override { SetSelection(cursorPosition(), cursorPosition()); }
  void setSelection(int, int start, int end) override { SetSelection(start, end); }
  void setCursorPosition(int position) override { SetSelection(position, position); }
  // Offsets out of range are clamped, and a negative `end` stands for the end of the text: of
  // "H2O", 1 and -1 give "2O". An end before `start` gives an empty string.
  QString text(int start, int end) const override {
    const QString all = Text();
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = end < 0 ? static_cast<int>(all.size())
                  : std::clamp(end, start, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Text().size()); }
  QRect characterRect(int offset) const override {
    const FormulaStrip* strip = Strip();
    if (strip == nullptr) return {};
    const QRect cell = CellOnStrip(offset);
    return QRect(strip->mapToGlobal(cell.topLeft()), cell.size());
  }
  // The test for the strip's area is needed because OffsetOnStrip settles for the nearest
  // character, however far off the point is.
  int offsetAtPoint(const QPoint& point) const override {
    const FormulaStrip* strip = Strip();
    if (strip == nullptr) return -1;
    const QPoint inside = strip->mapFromGlobal(point);
    return strip->rect().contains(inside) ? OffsetOnStrip(inside) : -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = offset;
    *end = offset;
    return {};
  }

 protected:
  virtual const FormulaStrip* Strip() const = 0;
  virtual QString Text() const = 0;
  // The anchor and the caret of a selection, when there is one.
  virtual bool Selection(int* anchor, int* caret) const = 0;
  virtual void SetSelection(int anchor, int caret) = 0;
  virtual QRect CellOnStrip(int offset) const = 0;
  virtual int OffsetOnStrip(QPoint point) const = 0;
};

class StripAccessible : public TextOnStrip {
 public:
  explicit StripAccessible(FormulaStrip* strip) : TextOnStrip(strip, QAccessible::StaticText) {}

  // This override hides the base's text(start, end), which the using declaration after it brings
  // back.
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Strip()->spoken_formula();
    return QAccessibleWidget::text(kind);
  }
  using TextOnStrip::text;
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
  }
  int cursorPosition() const override { return Strip()->SpokenCaret(); }

 protected:
  const FormulaStrip* Strip() const override { return static_cast<FormulaStrip*>(widget()); }
  QString Text() const override { return Strip()->spoken_formula(); }
  bool Selection(int* anchor, int* caret) const override {
    return Strip()->SpokenSelection(anchor, caret);
  }
  // The strip has no selection of its own to set: this changes the field's, and the strip follows
  // through the field's signals.
  void SetSelection(int anchor, int caret) override {
    static_cast<FormulaStrip*>(widget())->SetSpokenSelection(anchor, caret);
  }
  QRect CellOnStrip(int offset) const override { return Strip()->SpokenCharacterRect(offset); }
  int OffsetOnStrip(QPoint point) const override { return Strip()->SpokenOffsetAt(point); }
};

// The hidden formula field, told as the editable text it is, but standing
// where the user sees it: on the strip, not below the window.
class FormulaFieldAccessible : public TextOnStrip, public QAccessibleEditableTextInterface {
 public:
  explicit FormulaFieldAccessible(QLineEdit* field)
      : TextOnStrip(field, QAccessible::EditableText) {}

  // Each class answers for what it adds and passes the rest down: editing here, reading in
  // TextOnStrip, everything else in QAccessibleWidget.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return TextOnStrip::interface_cast(type);
  }
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Field()->text();
    return QAccessibleWidget::text(kind);
  }
  using TextOnStrip::text;
  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) Field()->setText(text);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.selectableText = true;
    // Seen on the strip, though the field itself lies below the window.
    state.invisible = false;
    state.offscreen = false;
    return state;
  }
  // Agrees with characterRect, which also answers in the strip's place on the screen; a field
  // without a strip keeps its own rectangle.
  QRect rect() const override {
    const FormulaStrip* strip = Strip();
    if (strip == nullptr) return QAccessibleWidget::rect();
    return QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }

  void deleteText(int start, int end) override { replaceText(start, end, QString()); }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  // Selects the range and lets insert() replace it, as typing would: on "H2O", 1 to 2 with "3"
  // gives "H3O". deleteText comes here with an empty text, insertText with an empty range, which
  // only moves the caret to the offset first.
  void replaceText(int start, int end, const QString& text) override {
    QLineEdit* field = Field();
    field->setSelection(start, end - start);
    field->insert(text);
  }

 protected:
  QLineEdit* Field() const { return static_cast<QLineEdit*>(widget()); }
  const FormulaStrip* Strip() const override { return StripOf(widget()); }
  QString Text() const override { return Field()->text(); }
  // QLineEdit tells the two ends and the caret but not the anchor, which is the end where the
  // caret is not: ends 1 and 3 with the caret at 1 give the anchor 3.
  bool Selection(int* anchor, int* caret) const override {
    const QLineEdit* field = Field();
    if (!field->hasSelectedText()) return false;
    *caret = field->cursorPosition();
    *anchor = *caret == field->selectionStart() ? field->selectionEnd() : field->selectionStart();
    return true;
  }
  void SetSelection(int anchor, int caret) override {
    if (anchor == caret) {
      Field()->setCursorPosition(caret);
    } else {
      // The length is signed, which keeps the caret on its side: anchor 3 and caret 1 become
      // setSelection(3, -2), with the caret at 1.
      Field()->setSelection(anchor, caret - anchor);
    }
  }
  QRect CellOnStrip(int offset) const override {
    return Strip() != nullptr ? Strip()->TypedCharacterRect(offset) : QRect();
  }
  int OffsetOnStrip(QPoint point) const override {
    return Strip() != nullptr ? Strip()->TypedOffsetAt(point) : -1;
  }
};

// Goes by the object's type and property, not by the class name passed in. Null for anything else,
// an ordinary QLineEdit included, leaves the object to Qt's other interfaces.
QAccessibleInterface* FormulaAccessibility(const QString&, QObject* object) {
  if (auto* strip = qobject_cast<FormulaStrip*>(object)) return new StripAccessible(strip);
  if (auto* field = qobject_cast<QLineEdit*>(object); field != nullptr && StripOf(field)) {
    return new FormulaFieldAccessible(field);
  }
  return nullptr;
}

}  // namespace

// The initialiser of the static runs once, so each strip can call this and the factory is still
// installed a single time.
void InstallFormulaAccessibility() {
  [[maybe_unused]] static const bool installed = [] {
    QAccessible::installFactory(&FormulaAccessibility);
    return true;
  }();
}

void ShowFieldOnStrip(QLineEdit& field, FormulaStrip& strip) {
  field.setProperty(kShownOnStrip, QVariant::fromValue<QObject*>(&strip));
}

}  // namespace pondera
