# SPDX-License-Identifier: GPL-3.0-or-later
# What the readers of the tool windows share: a pyatspi client of the real
# AT-SPI bus that waits for a window of the program and hears its labels as
# a screen reader does, each as what it is (its description) and its text
# (its name).
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402


def give_up(why):
    print("%s: %s" % (sys.argv[0].rsplit("/", 1)[-1], why), file=sys.stderr)
    sys.exit(2)


def wait_for(condition, seconds=20):
    """The first true value of condition() within the seconds, the bus's
    events handled in between; None when none comes."""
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


def tool_window(title):
    """The program's window of that title on the bus; gives up after 20 s."""
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Pondera":
                for window in app:
                    if window is not None and window.name == title:
                        return window
        return None
    window = wait_for(find)
    if window is None:
        give_up("no %s window on the bus" % title)
    return window


def labels(window):
    """(what it is, its text) of each described label of the window."""
    return [(child.description, child.name) for child in descendants(window)
            if child.getRoleName() == "label" and child.description]
