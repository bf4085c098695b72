// SPDX-License-Identifier: GPL-3.0-or-later
// The isotope pattern as a stick plot: one vertical line per peak at its
// m/z, as high as its intensity relative to the highest peak (100), with
// axes, their ticks and the m/z of the main peaks written above them. It is
// painted afresh at the screen's own pixel density, so it stays crisp at any
// scale, and holds no copy of anything but the peaks it shows.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace pondera {

struct PlotPeak {
  double mz = 0;
  double intensity = 0;  // 0 to 100, the highest peak 100
  QString label;         // its m/z as the peak list writes it

  friend bool operator==(const PlotPeak&, const PlotPeak&) = default;
};

class PatternPlot : public QWidget {
 public:
  explicit PatternPlot(QWidget* parent = nullptr);

  // The peaks to draw, in any order; peaks() holds them by m/z. An empty
  // list draws the axes and `empty_text`.
  void SetPeaks(std::vector<PlotPeak> peaks);
  void SetEmptyText(const QString& text);
  const std::vector<PlotPeak>& peaks() const { return peaks_; }

  // The peaks that get a label: the highest ones, at most kMostLabels of
  // the kLabelCandidates highest, with no label over another label or over
  // a taller stick. Highest first.
  std::vector<PlotPeak> LabelledPeaks() const;

  static constexpr int kMostLabels = 6;
  static constexpr int kLabelCandidates = 64;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<PlotPeak> peaks_;
  QString empty_text_;
};

}  // namespace pondera
