#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of the Solutions window, read with pyatspi over
# the real AT-SPI bus once the mass to weigh is shown: each label as "what
# it is: its text", then each field that says why its text cannot be used as
# "its name: why". Exits 2 when it cannot reach the bus or the window, or
# when no mass to weigh comes.
#
#   solutions_reader.py
from toolwindow_client import descendants, give_up, labels, tool_window, wait_for

window = tool_window("Solutions")


def mass_shown():
    return any(what == "Mass to weigh" and text != "-" for what, text in labels(window))


if not wait_for(mass_shown):
    give_up("no mass to weigh came: %r" % labels(window))
for what, text in labels(window):
    print("%s: %s" % (what, text))
for child in descendants(window):
    if child.getRoleName() == "text" and child.description:
        print("%s: %s" % (child.name, child.description))
