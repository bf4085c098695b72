#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of the Solutions window, read with pyatspi over
# the real AT-SPI bus once the mass to weigh is shown: each label as "what
# it is: its text", then each field that says why its text cannot be used as
# "its name: why". Exits 2 when it cannot reach the bus or the window, or
# when no mass to weigh comes.
#
#   solutions_reader.py
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402


def give_up(why):
    print("solutions_reader.py: " + why, file=sys.stderr)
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


def solutions_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Pondera":
            for window in app:
                if window is not None and window.name == "Solutions":
                    return window
    return None


window = wait_for(solutions_window)
if window is None:
    give_up("no Solutions window on the bus")


# A label is heard as its text (its name) and what it is (its description).
def results():
    return [(child.description, child.name) for child in descendants(window)
            if child.getRoleName() == "label" and child.description]


def mass_shown():
    return any(what == "Mass to weigh" and text != "-" for what, text in results())


if not wait_for(mass_shown):
    give_up("no mass to weigh came: %r" % results())
for what, text in results():
    print("%s: %s" % (what, text))
for child in descendants(window):
    if child.getRoleName() == "text" and child.description:
        print("%s: %s" % (child.name, child.description))
