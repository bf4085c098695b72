// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace pondera {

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

QFont LargestFittingFont(const QFont& base, const std::function<bool(const QFont&)>& fits) {
  if (base.pixelSize() <= kSmallestFittingPixels) return base;
  QFont font = base;
  // The floor itself is not tried: it is the answer whether it fits or not.
  for (int pixels = base.pixelSize(); pixels > kSmallestFittingPixels; --pixels) {
    font.setPixelSize(pixels);
    if (fits(font)) return font;
  }
  font.setPixelSize(kSmallestFittingPixels);
  return font;
}

QFont FittingFont(const QFont& base, const QString& text, qreal width, qreal height) {
  return LargestFittingFont(base, [&](const QFont& font) {
    return TextWidth(font, text) <= width && QFontMetricsF(font).height() <= height;
  });
}

QFont FittingBase(const QWidget& widget) {
  return widget.parentWidget() != nullptr ? widget.parentWidget()->font() : WindowFont();
}

void FitWidgetFont(QWidget& widget, const QString& text, const QRectF& room) {
  const QFont fitting = FittingFont(FittingBase(widget), text, room.width(), room.height());
  if (fitting != widget.font()) widget.setFont(fitting);
}

}  // namespace pondera
