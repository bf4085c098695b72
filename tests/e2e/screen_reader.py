#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of pondera, read with pyatspi over the real
# AT-SPI bus, as Orca reads it: the tree of the main window, the strip's
# text and caret, the events while a formula is typed, and the announcement
# of the result after Enter. It types with xdotool into the window it is
# given, writes what it heard to a transcript, and exits 1 on the first
# check that fails, 2 when it cannot reach the bus or the program.
#
#   screen_reader.py WINDOW_ID TRANSCRIPT
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

window_id, transcript_path = sys.argv[1], sys.argv[2]
transcript = open(transcript_path, "w", encoding="utf-8")
failures = []


def note(line):
    transcript.write(line + "\n")
    transcript.flush()


def check(condition, what):
    note(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def give_up(why):
    note("cannot run: " + why)
    print("screen_reader.py: " + why, file=sys.stderr)
    sys.exit(2)


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        pump(0.1)
    return None


def turn_screen_reading_on():
    # What a screen reader does when it starts: it tells the desktop that
    # assistive technology listens, and the toolkits then join the bus.
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled",
                                             GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def text_of(accessible):
    """The text and the caret of an object, or None and -1 without Text."""
    if "Text" not in pyatspi.listInterfaces(accessible):
        return None, -1
    text = accessible.queryText()
    return text.getText(0, -1), text.caretOffset


def interfaces(accessible):
    return sorted(pyatspi.listInterfaces(accessible))


def describe(accessible):
    line = "%s %r" % (accessible.getRoleName(), accessible.name)
    if accessible.description:
        line += " description=%r" % accessible.description
    line += " [%s]" % ", ".join(interfaces(accessible))
    if "Text" in interfaces(accessible):
        text = accessible.queryText()
        line += " text=%r caret=%d" % (text.getText(0, -1), text.caretOffset)
    return line


def tree(accessible, depth=0, lines=None):
    lines = [] if lines is None else lines
    lines.append("  " * depth + describe(accessible))
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None and child.getRoleName() != "menu bar":
            tree(child, depth + 1, lines)
    return lines


def find(root, role, name):
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        if child.getRoleName() == role and child.name == name:
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Pondera":
            return app
    return None


def keys(*names):
    subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=False,
                   stderr=subprocess.DEVNULL)
    time.sleep(0.2)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=False,
                   stderr=subprocess.DEVNULL)
    time.sleep(0.2)
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


events = []


def heard(event):
    source = event.source
    try:
        who = "%s %r" % (source.getRoleName(), source.name)
    except Exception:  # an object gone since
        who = "?"
    data = event.any_data
    events.append((event.type, who, event.detail1, event.detail2, data))


try:
    turn_screen_reading_on()
except GLib.Error as error:
    give_up("no accessibility bus on the session bus: %s" % error.message)

app = wait_for(application)
if app is None:
    give_up("pondera did not join the accessibility bus")
frame = wait_for(lambda: find(app, "frame", app.getChildAtIndex(0).name) if app.childCount else None)
strip = wait_for(lambda: find(app, "label", "Formula"))
field = wait_for(lambda: find(app, "text", "Formula"))
molar_mass = wait_for(lambda: find(app, "text", "Molar mass (g/mol)"))
if strip is None or field is None or molar_mass is None:
    give_up("the main window's objects are not on the bus:\n" + "\n".join(tree(app)))

note("== the tree at start-up")
for line in tree(app):
    note(line)

for kind in ("object:text-changed", "object:text-caret-moved", "object:announcement",
             "object:property-change:accessible-description", "object:property-change:accessible-name",
             "object:property-change:accessible-value"):
    pyatspi.Registry.registerEventListener(heard, kind)
pump(0.5)

check("Text" in interfaces(strip), "the strip offers the Text interface")
frame_box = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
field_box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
strip_box = strip.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
check(frame_box.y <= field_box.y and field_box.y + field_box.height <= frame_box.y + frame_box.height,
      "the formula field lies inside the window: %s in %s" % (tuple(field_box), tuple(frame_box)))
check(tuple(field_box) == tuple(strip_box), "the formula field stands where the strip is")

typed = "CuSO4\u00b75H2O"
events.clear()
type_text(typed)
strip_text = lambda: text_of(strip)[0]
strip_caret = lambda: text_of(strip)[1]
wait_for(lambda: strip_text() == typed, 10)
pump(0.5)
note("== the events while %s is typed" % typed)
for event in events:
    note("%s from %s: %s %s %r" % event)
check(strip_text() == typed, "the strip's text is %r (%r)" % (typed, strip_text()))
check(strip_caret() == len(typed), "the strip's caret stands at the end (%d)" % strip_caret())
strip_inserts = "".join(e[4] for e in events
                        if e[0] == "object:text-changed:insert" and e[1] == "label 'Formula'")
check(strip_inserts == typed, "the strip told each character as it came (%r)" % strip_inserts)
check(any(e[0] == "object:text-caret-moved" and e[1] == "label 'Formula'" for e in events),
      "the strip told the caret's moves")

events.clear()
keys("Left", "Left", "Left")
wait_for(lambda: strip_caret() == len(typed) - 3, 5)
check(strip_caret() == len(typed) - 3,
      "Left three times puts the strip's caret before H2O (%d)" % strip_caret())
character_box = field.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
check(strip_box.x <= character_box[0] < strip_box.x + strip_box.width and character_box[2] > 0
      and strip_box.y <= character_box[1] < strip_box.y + strip_box.height,
      "the field's first character stands on the strip: %s" % (tuple(character_box),))

events.clear()
keys("Return")
announced = lambda: [e for e in events if e[0] == "object:announcement"]
wait_for(announced, 10)
pump(0.5)
note("== the events after Enter")
for event in events:
    note("%s from %s: %s %s %r" % event)
check([e[4] for e in announced()] == ["249.69 g/mol"],
      "the result is announced: %r" % [e[4] for e in announced()])
check(bool(announced()) and all(e[2] == 1 for e in announced()), "the announcement is polite")
check(wait_for(lambda: text_of(molar_mass)[0] == "249.69", 5) is True,
      "the g/mol field shows 249.69")

events.clear()
keys("ctrl+a")
type_text("Fe3+")
wait_for(lambda: strip_text() == "Fe3+", 10)
keys("Return")
wait_for(announced, 10)
pump(0.5)
note("== the events for Fe3+ and Enter")
for event in events:
    note("%s from %s: %s %s %r" % event)
said = [e[4] for e in announced()]
check(len(said) == 1 and said[0].startswith('ERROR! "+" at character 4'),
      "the error is announced with its reason: %r" % said)
descriptions = [e for e in events if e[0] == "object:property-change:accessible-description"]
check(len(descriptions) == 1, "one description change for the reason (%d)" % len(descriptions))
reason_line = find(app, "label", said[0][len("ERROR! "):] if said else "")
check(reason_line is not None, "the reason line under the fields is on the bus")

checklist = find(app, "list", "Checklist")
children = [] if checklist is None else [checklist.getChildAtIndex(i)
                                         for i in range(checklist.childCount)]
items = [child.name for child in children
         if child is not None and child.getRoleName() == "list item"]
check(items == [said[0][len("ERROR! "):]] if said else False,
      "the open checklist holds the reason as one item: %r" % items)

# The help window's title names its page; each new page is told once.
for menu_key, title in (("o", "Help: Options"), ("b", "Help: Abbrieviations")):
    events.clear()
    keys("alt+h")
    time.sleep(0.5)
    keys(menu_key)
    wait_for(lambda: find(pyatspi.Registry.getDesktop(0), "frame", title), 10)
    pump(0.5)
    renames = [e[1] for e in events if e[0] == "object:property-change:accessible-name"
               and e[1].startswith("frame ")]
    check(renames == ["frame %r" % title], "the help window's new title is told once: %r" % renames)

note("== the tree after Fe3+ and Enter")
for line in tree(app):
    note(line)
note("client ran")
transcript.close()
sys.exit(1 if failures else 0)
