// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the windows draw with, embedded in the program so that every
// desktop shows the same characters in the same cells, and the one rule
// for fitting text into a box: where the window's font is too large, the
// same face at the largest whole pixel size that fits, down to a floor.
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>

class QWidget;

namespace pondera {

// The windows' font: a condensed sans of 8 points at 96 pixels per inch (11
// pixels), whose character cell is 13 pixels high.
QFont WindowFont();
// The formula strip's font: the same size and cell in the regular width,
// drawn in one colour without smoothing, like a bitmap font.
QFont StripFont();

// The smallest pixel size text is fitted down to: smaller would no longer
// be legible, so a box too small even for this gets it all the same.
constexpr int kSmallestFittingPixels = 7;

// `base` at the largest whole pixel size, from its own down to
// kSmallestFittingPixels, for which `fits` holds; the smallest when it holds
// for none. A base not larger than the floor stays as it is.
QFont LargestFittingFont(const QFont& base, const std::function<bool(const QFont&)>& fits);

// LargestFittingFont for one line of `text` in `width` and `height`: its
// advance and its ink both within the width, its line within the height.
QFont FittingFont(const QFont& base, const QString& text, qreal width, qreal height);
// Gives `widget` the fitting size of its window's font (the program's
// window font when it has no parent) for `text` in `room`.
void FitWidgetFont(QWidget& widget, const QString& text, const QRectF& room);
// The font a widget fits from: its window's, or the program's window font
// when it has no parent.
QFont FittingBase(const QWidget& widget);

// How wide `text` is in `font`: its advance, or its ink where that reaches
// further.
qreal TextWidth(const QFont& font, const QString& text);

}  // namespace pondera
