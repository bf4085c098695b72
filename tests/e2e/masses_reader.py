#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of the Masses window once a formula is typed
# into the main window and Enter pressed, read with pyatspi over the real
# AT-SPI bus: each label of the window as "what it is: its text", then the
# peak list's lines. Exits 2 when it cannot reach the bus, the program or
# the window, or when the masses never come.
#
#   masses_reader.py MAIN_WINDOW_ID FORMULA
import subprocess
import sys
import time

from toolwindow_client import descendants, give_up, labels, tool_window, wait_for

window_id, formula = sys.argv[1], sys.argv[2]

window = tool_window("Masses")


def mz_shown():
    return any(what == "m/z of the ion" and text != "-" for what, text in labels(window))


for attempt in range(3):
    subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=False,
                   stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "40", formula], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    if wait_for(mz_shown, 10):
        break
else:
    give_up("the m/z never came: %r" % labels(window))

for what, text in labels(window):
    print("%s: %s" % (what, text))
for child in descendants(window):
    if child.getRoleName() == "text" and child.name == "Peak list":
        print(child.queryText().getText(0, -1))
