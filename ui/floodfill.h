// SPDX-License-Identifier: GPL-3.0-or-later
// The flood fill the formula strip paints its background with: from a
// start pixel up to a border colour, each pixel filled once.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

namespace pondera {

// Fills with `fill`, from `start`, every pixel connected to it (sideways or
// up and down) that is not of the colour `border`; pixels of that colour stop
// the fill.
void FillToBorder(QImage& bitmap, QPoint start, QRgb border, QRgb fill);

}  // namespace pondera
