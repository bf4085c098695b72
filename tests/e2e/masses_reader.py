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

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

window_id, formula = sys.argv[1], sys.argv[2]


def give_up(why):
    print("masses_reader.py: " + why, file=sys.stderr)
    sys.exit(2)


def wait_for(condition, seconds=20):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        while context.pending():
            context.iteration(False)
        time.sleep(0.1)
    return None


def descendants(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def masses_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Pondera":
            for window in app:
                if window is not None and window.name == "Masses":
                    return window
    return None


window = wait_for(masses_window)
if window is None:
    give_up("no Masses window on the bus")


def labels():
    return [(child.description, child.name) for child in descendants(window)
            if child.getRoleName() == "label" and child.description]


def mz_shown():
    return any(what == "m/z of the ion" and text != "-" for what, text in labels())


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
    give_up("the m/z never came: %r" % labels())

for what, text in labels():
    print("%s: %s" % (what, text))
for child in descendants(window):
    if child.getRoleName() == "text" and child.name == "Peak list":
        print(child.queryText().getText(0, -1))
