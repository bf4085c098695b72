// The formula strip: one redraw for a 20-character formula, as every
// keystroke in the formula field does, and the same redraw painted onto the
// shown window. Run on Qt's offscreen platform (QT_QPA_PLATFORM=offscreen).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>

#include <filesystem>
#include <string>

#include "ui/forms.h"
#include "ui/mainwindow.h"

namespace pondera {
namespace {

// Digits low and high, a dot and its coefficient, brackets: 20 characters.
const std::string Typed = "Ca3(PO4)2.CuSO4.5H2O";

void BM_StripRedraw(benchmark::State& state) {
  for (auto _ : state) Form1->DrawFormula(Typed);
}
BENCHMARK(BM_StripRedraw)->Unit(benchmark::kMicrosecond);

void BM_StripRedrawPainted(benchmark::State& state) {
  for (auto _ : state) {
    Form1->DrawFormula(Typed);
    Form1->Image1->repaint();
  }
}
BENCHMARK(BM_StripRedrawPainted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pondera

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The main window loads periodic.txt from the current folder.
  std::filesystem::current_path(std::filesystem::path(PONDERA_PERIODIC_TXT).parent_path());
  QApplication application(argc, argv);
  pondera::CreateForms();
  pondera::Form1->SetVisible(true);
  QApplication::processEvents();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  pondera::DestroyForms();
  return 0;
}
