// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patternplot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace pondera {

namespace {

// Room around the plot area, in multiples of the font's height, for the
// tick labels left and below and the peak labels above.
constexpr double kLeftRoom = 2.2;
constexpr double kBottomRoom = 1.6;
constexpr double kTopRoom = 1.5;
constexpr double kRightRoom = 0.8;
// About this many m/z ticks across the axis.
constexpr int kMzTicks = 5;

// The plot's frame in the widget and the m/z range across it.
struct Axes {
  QRect area;
  double low = 0;
  double high = 1;

  // The pixel column of `mz`, its centre on a half pixel so that a line one
  // pixel wide covers whole device pixels at every whole scale.
  double X(double mz) const {
    const double x = area.left() + (mz - low) / (high - low) * (area.width() - 1);
    return std::floor(x) + 0.5;
  }
  double Y(double intensity) const {
    return std::floor(area.bottom() - intensity / 100.0 * (area.height() - 1)) + 0.5;
  }
};

Axes AxesFor(const QRect& rect, const QFontMetrics& metrics, const std::vector<PlotPeak>& peaks) {
  const int line = metrics.height();
  Axes axes;
  axes.area =
      rect.adjusted(static_cast<int>(kLeftRoom * line), static_cast<int>(kTopRoom * line),
                    -static_cast<int>(kRightRoom * line), -static_cast<int>(kBottomRoom * line));
  if (peaks.empty()) return axes;
  const auto [least, most] = std::minmax_element(
      peaks.begin(), peaks.end(), [](const PlotPeak& a, const PlotPeak& b) { return a.mz < b.mz; });
  // A tenth of the span on each side, and at least one m/z, so that a lone
  // peak stands in the middle and the outer ones clear the axes.
  const double margin = std::max(1.0, (most->mz - least->mz) / 10);
  axes.low = least->mz - margin;
  axes.high = most->mz + margin;
  return axes;
}

// A step of 1, 2 or 5 times a power of ten that gives about `ticks` ticks
// over `span`.
double TickStep(double span, int ticks) {
  const double rough = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

// Where a peak's label is written: centred above its stick, a pixel clear
// of its top.
QRectF LabelRect(const Axes& axes, const QFontMetrics& metrics, const PlotPeak& peak) {
  const double width = metrics.horizontalAdvance(peak.label) + 4;
  const double top = axes.Y(peak.intensity);
  return QRectF(axes.X(peak.mz) - width / 2, top - metrics.height() - 1, width, metrics.height());
}

}  // namespace

PatternPlot::PatternPlot(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void PatternPlot::SetPeaks(std::vector<PlotPeak> peaks) {
  peaks_ = std::move(peaks);
  std::stable_sort(peaks_.begin(), peaks_.end(),
                   [](const PlotPeak& a, const PlotPeak& b) { return a.mz < b.mz; });
  update();
}

void PatternPlot::SetEmptyText(const QString& text) {
  empty_text_ = text;
  update();
}

QSize PatternPlot::sizeHint() const {
  const int line = fontMetrics().height();
  return QSize(24 * line, 14 * line);
}

QSize PatternPlot::minimumSizeHint() const {
  const int line = fontMetrics().height();
  return QSize(12 * line, 7 * line);
}

std::vector<PlotPeak> PatternPlot::LabelledPeaks() const {
  // Only the highest peaks are candidates, so that a fine structure of
  // thousands of peaks still paints at once.
  std::vector<const PlotPeak*> by_height;
  for (const PlotPeak& peak : peaks_) by_height.push_back(&peak);
  const auto candidates =
      by_height.begin() + std::min<std::ptrdiff_t>(kLabelCandidates, std::ssize(by_height));
  std::partial_sort(by_height.begin(), candidates, by_height.end(),
                    [](const PlotPeak* a, const PlotPeak* b) {
                      return a->intensity > b->intensity || (a->intensity == b->intensity && a < b);
                    });
  by_height.erase(candidates, by_height.end());
  const QFontMetrics metrics = fontMetrics();
  const Axes axes = AxesFor(rect(), metrics, peaks_);
  const double mz_per_pixel = (axes.high - axes.low) / std::max(1, axes.area.width() - 1);
  std::vector<PlotPeak> labelled;
  std::vector<QRectF> taken;
  for (const PlotPeak* candidate : by_height) {
    const PlotPeak& peak = *candidate;
    if (static_cast<int>(labelled.size()) == kMostLabels) break;
    const QRectF label = LabelRect(axes, metrics, peak);
    const bool over_label = std::any_of(
        taken.begin(), taken.end(), [&](const QRectF& other) { return other.intersects(label); });
    if (over_label) continue;
    // A taller stick that runs through the label would hide it.
    const auto first =
        std::lower_bound(peaks_.begin(), peaks_.end(), peak.mz - label.width() / 2 * mz_per_pixel,
                         [](const PlotPeak& a, double mz) { return a.mz < mz; });
    bool over_stick = false;
    for (auto other = first; other != peaks_.end() && axes.X(other->mz) < label.right(); ++other) {
      if (other->mz != peak.mz && axes.Y(other->intensity) < label.bottom()) over_stick = true;
    }
    if (over_stick) continue;
    taken.push_back(label);
    labelled.push_back(peak);
  }
  return labelled;
}

void PatternPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const Axes axes = AxesFor(rect(), metrics, peaks_);
  const QRect& area = axes.area;
  if (area.width() < 2 || area.height() < 2) return;
  const QColor ink = palette().color(QPalette::Text);
  const QColor stick = palette().color(QPalette::Highlight);
  const double left = area.left() + 0.5;
  const double bottom = area.bottom() + 0.5;

  painter.setPen(QPen(ink, 1));
  painter.drawLine(QPointF(left, area.top() + 0.5), QPointF(left, bottom));
  painter.drawLine(QPointF(left, bottom), QPointF(area.right() + 0.5, bottom));
  const int tick = std::max(3, metrics.height() / 4);
  for (const int percent : {0, 50, 100}) {
    const double y = axes.Y(percent);
    painter.drawLine(QPointF(left - tick, y), QPointF(left, y));
    const QString text = QString::number(percent);
    painter.drawText(QRectF(area.left() - tick - 2 - 3 * metrics.height(), y - metrics.height(),
                            3 * metrics.height(), 2 * metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
  }
  if (peaks_.empty()) {
    const int clear = metrics.height() / 2;
    painter.drawText(area.adjusted(clear, 0, -clear, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     empty_text_);
    return;
  }

  const double step = TickStep(axes.high - axes.low, kMzTicks);
  const int step_decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
  // Counted in steps, not summed, so that no tick drifts off its number.
  for (double n = std::ceil(axes.low / step); n * step <= axes.high; ++n) {
    const double mz = n * step;
    const double x = axes.X(mz);
    painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + tick));
    painter.drawText(
        QRectF(x - 3 * metrics.height(), bottom + tick, 6 * metrics.height(), metrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, QString::number(mz, 'f', step_decimals));
  }

  painter.setPen(QPen(stick, 1));
  for (const PlotPeak& peak : peaks_) {
    const double x = axes.X(peak.mz);
    painter.drawLine(QPointF(x, bottom), QPointF(x, axes.Y(peak.intensity)));
  }
  painter.setPen(ink);
  for (const PlotPeak& peak : LabelledPeaks()) {
    painter.drawText(LabelRect(axes, metrics, peak), Qt::AlignHCenter | Qt::AlignBottom,
                     peak.label);
  }
}

}  // namespace pondera
