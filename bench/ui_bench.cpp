// SPDX-License-Identifier: GPL-3.0-or-later
// The formula strip: one redraw for a 20-character formula, as every
// keystroke in the formula field does, the same redraw painted onto the
// shown window, and the redraw alone at device pixel ratios from 1 to 3. Run on Qt's offscreen
// platform (QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <filesystem>
#include <string>

#include "ui/formulastrip.h"
#include "ui/mainwindow.h"

namespace pondera {
namespace {

// Digits low and high, a dot and its coefficient, brackets: 20 characters.
const QString kTyped = QStringLiteral("Ca3(PO4)2.CuSO4.5H2O");

MainWindow* main_window = nullptr;

void BM_StripRedraw(benchmark::State& state) {
  for (auto _ : state) main_window->formula_strip()->ShowFormula(kTyped);
}
BENCHMARK(BM_StripRedraw)->Unit(benchmark::kMicrosecond);

void BM_StripRedrawPainted(benchmark::State& state) {
  for (auto _ : state) {
    main_window->formula_strip()->ShowFormula(kTyped);
    main_window->formula_strip()->repaint();
  }
}
BENCHMARK(BM_StripRedrawPainted)->Unit(benchmark::kMicrosecond);

// The argument is the ratio in hundredths.
void BM_StripRedrawAtRatio(benchmark::State& state) {
  StripPicture picture(QSize(257, 25), static_cast<qreal>(state.range(0)) / 100);
  picture.Draw(kTyped);  // each character rasterised once, as in the program
  for (auto _ : state) picture.Draw(kTyped);
}
BENCHMARK(BM_StripRedrawAtRatio)
    ->Arg(100)
    ->Arg(125)
    ->Arg(150)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pondera

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The main window loads periodic.txt from the current folder.
  std::filesystem::current_path(std::filesystem::path(PONDERA_PERIODIC_TXT).parent_path());
  QApplication application(argc, argv);
  {
    pondera::MainWindow window;
    pondera::main_window = &window;
    window.frame().Show();
    QApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  return 0;
}
