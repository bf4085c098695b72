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

}  // namespace

PatternPlot::PatternPlot(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void PatternPlot::SetPeaks(std::vector<PlotPeak> peaks) {
  peaks_ = std::move(peaks);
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
  std::vector<PlotPeak> by_height = peaks_;
  std::stable_sort(by_height.begin(), by_height.end(),
                   [](const PlotPeak& a, const PlotPeak& b) { return a.intensity > b.intensity; });
  const QFontMetrics metrics = fontMetrics();
  const Axes axes = AxesFor(rect(), metrics, peaks_);
  std::vector<PlotPeak> labelled;
  std::vector<std::pair<double, double>> taken;  // the labels' spans of pixels
  for (const PlotPeak& peak : by_height) {
    if (static_cast<int>(labelled.size()) == kMostLabels) break;
    const double x = axes.X(peak.mz);
    const double half = metrics.horizontalAdvance(peak.label) / 2.0 + 2;
    const bool clear = std::none_of(taken.begin(), taken.end(), [&](const auto& span) {
      return x + half > span.first && x - half < span.second;
    });
    if (!clear) continue;
    taken.emplace_back(x - half, x + half);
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
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, empty_text_);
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
    const double x = axes.X(peak.mz);
    const double top = axes.Y(peak.intensity);
    painter.drawText(QRectF(x - 4 * metrics.height(), top - metrics.height() - 1,
                            8 * metrics.height(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignBottom, peak.label);
  }
}

}  // namespace pondera
