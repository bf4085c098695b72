// SPDX-License-Identifier: GPL-3.0-or-later
// The four windows and the three option marks of a running program, as the
// preferences reach them. Places from Prefs.ini are kept within what a Qt
// window can hold before they reach Qt.
#pragma once

#include "app/prefsfile.h"

#include <cstdint>

class QAction;

namespace pondera {

class MainWindow;
class WindowFrame;

// Qt computes a window's far edge as its position plus its size, in int, and
// no window is larger than QWIDGETSIZE_MAX (2^24 - 1) pixels. A position
// farther from the origin than that could overflow the far edge, so a
// position is moved back to it; no screen is that large, so the window is
// off-screen either way. Prefs.ini then stores the position the window took.
inline constexpr std::int32_t kFarthestWindowPosition = (1 << 24) - 1;

class WindowsForPrefs : public PrefsWindows {
 public:
  explicit WindowsForPrefs(MainWindow& main) : main_(main) {}

  std::int32_t Left(PrefsWindow window) override;
  std::int32_t Top(PrefsWindow window) override;
  std::int32_t Width(PrefsWindow window) override;
  std::int32_t Height(PrefsWindow window) override;
  void SetLeft(PrefsWindow window, std::int32_t value) override;
  void SetTop(PrefsWindow window, std::int32_t value) override;
  void SetWidth(PrefsWindow window, std::int32_t value) override;
  void SetHeight(PrefsWindow window, std::int32_t value) override;
  bool Checked(PrefsOption option) override;
  void SetChecked(PrefsOption option, bool checked) override;

  // Moves each shown window where it can be reached, after the places were
  // set while it was shown (Reset prefs); a hidden one is moved when shown.
  void KeepShownWindowsInReach();

 private:
  WindowFrame& Frame(PrefsWindow window);
  QAction* Mark(PrefsOption option);

  MainWindow& main_;
};

}  // namespace pondera
