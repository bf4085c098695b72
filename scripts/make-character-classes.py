#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Write core/formula/characterclasses.inc: the two classes of characters
the formula reader's reasons need beyond ASCII.

    /usr/bin/python3 scripts/make-character-classes.py           write the file
    /usr/bin/python3 scripts/make-character-classes.py --check   check the shipped one

Source
------
The Unicode Character Database as Debian's unicode-data package installs it
in /usr/share/unicode: UnicodeData.txt for the general categories and
auxiliary/GraphemeBreakProperty.txt for how characters join.

The classes
-----------
invisible   the format characters (category Cf: the bidirectional controls
            U+202A to U+202E and U+2066 to U+2069, the marks U+200E and
            U+200F, the joiners, U+FEFF, ...) and the line and paragraph
            separators (Zl, Zp). A reason names them by their code: quoted
            as they are, they would turn or break the line they stand in.
joining     the characters that belong to the character before them, as
            the user sees characters: combining marks and the others of the
            grapheme break classes Extend, ZWJ and SpacingMark. A base letter
            with its marks is one character to the user.

Checks
------
Both modes check that the ranges rise without overlapping and a few pinned
facts (U+202E is invisible, U+0301 and U+200D join, A and U+00E9 are
neither). --check also fails when the shipped file differs from what this
script writes, so the quick test finds a hand edit.
"""

from pathlib import Path
import sys

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "core" / "formula" / "characterclasses.inc"
UCD = Path("/usr/share/unicode")


def fail(why):
    print("make-character-classes.py: " + why, file=sys.stderr)
    sys.exit(1)


def read_categories():
    """Every code point of UnicodeData.txt with its general category."""
    categories = {}
    first = None
    for line in (UCD / "UnicodeData.txt").read_text(encoding="utf-8").splitlines():
        fields = line.split(";")
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            first = code
            continue
        if name.endswith(", Last>"):
            for c in range(first, code + 1):
                categories[c] = category
            continue
        categories[code] = category
    return categories


def read_grapheme_classes(wanted):
    codes = set()
    text = (UCD / "auxiliary" / "GraphemeBreakProperty.txt").read_text(encoding="utf-8")
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        span, value = (part.strip() for part in line.split(";"))
        if value not in wanted:
            continue
        low, _, high = span.partition("..")
        codes.update(range(int(low, 16), int(high or low, 16) + 1))
    return codes


def ranges(codes):
    out = []
    for c in sorted(codes):
        if out and out[-1][1] == c - 1:
            out[-1][1] = c
        else:
            out.append([c, c])
    return out


def version():
    first = (UCD / "auxiliary" / "GraphemeBreakProperty.txt").read_text(encoding="utf-8")
    return first.splitlines()[0].lstrip("# ").replace("GraphemeBreakProperty-", "").replace(".txt", "")


def table(name, spans):
    lines = ["inline constexpr CodeRange %s[] = {" % name]
    row = "   "
    for low, high in spans:
        item = " {0x%x, 0x%x}," % (low, high)
        if len(row) + len(item) > 100:
            lines.append(row)
            row = "   "
        row += item
    lines.append(row)
    lines.append("};")
    return lines


def check(invisible, joining):
    for spans in (invisible, joining):
        for (_, high), (low, _) in zip(spans, spans[1:]):
            if low <= high + 1:
                fail("ranges overlap or touch at U+%04X" % low)

    def holds(spans, c):
        return any(low <= c <= high for low, high in spans)

    pinned = [(0x202E, True, False), (0x200E, True, False), (0xFEFF, True, False),
              (0x0301, False, True), (0x200D, True, True), (0x0041, False, False),
              (0x00E9, False, False), (0x2082, False, False)]
    for code, is_invisible, is_joining in pinned:
        if holds(invisible, code) != is_invisible or holds(joining, code) != is_joining:
            fail("U+%04X is not classed as it should be" % code)


def main():
    check_only = sys.argv[1:] == ["--check"]
    if sys.argv[1:] not in ([], ["--check"]):
        fail("usage: make-character-classes.py [--check]")
    if not (UCD / "UnicodeData.txt").exists():
        fail("%s is missing: install Debian's unicode-data" % (UCD / "UnicodeData.txt"))
    categories = read_categories()
    invisible = ranges(c for c, cat in categories.items() if cat in ("Cf", "Zl", "Zp"))
    joining = ranges(read_grapheme_classes({"Extend", "ZWJ", "SpacingMark"}))
    check(invisible, joining)
    lines = [
        "// SPDX-License-Identifier: GPL-3.0-or-later",
        "// Written by scripts/make-character-classes.py from the Unicode Character",
        "// Database %s; do not edit. Ranges of code points, low and high." % version(),
        "",
        "// Format characters and line and paragraph separators: named by code.",
    ]
    lines += table("kInvisibleCharacters", invisible)
    lines += ["", "// Characters that belong to the character before them."]
    lines += table("kJoiningCharacters", joining)
    text = "\n".join(lines) + "\n"
    if check_only:
        if not OUT.exists() or OUT.read_text(encoding="utf-8") != text:
            fail("%s differs from what the script writes" % OUT.relative_to(ROOT))
        return
    OUT.write_text(text, encoding="utf-8")


main()
