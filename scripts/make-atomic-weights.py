#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Write data/atomic-weights.txt: the standard atomic weights with how sure
each one is, for the uncertainty of a molar mass.

    /usr/bin/python3 scripts/make-atomic-weights.py           write the file
    /usr/bin/python3 scripts/make-atomic-weights.py --check   check the shipped one

Source
------
The IUPAC (CIAAW) table of standard atomic weights of 2021 with the 2023
revisions (Gd, Lu, Zr), as published on ciaaw.org: for 70 elements a value
with its uncertainty in the last digits, as in 63.546(3); for the 14 elements
whose weight varies in normal materials (H, Li, B, C, N, O, Mg, Si, S, Cl,
Ar, Br, Tl and, since 2020, Pb) the interval [low, high]. Elements without a
standard atomic weight (Tc, Pm, Po to Ac, Np and beyond) are not listed.

Checks
------
Both modes check the table itself (84 elements in rising order, 14 of them
intervals, each entry a value with an uncertainty above 0 or an interval
whose low end lies below its high end) and that
every element weight of data/periodic.txt lies inside its element's interval,
or within its uncertainty of the value; an element of periodic.txt without a
standard weight must have none here. --check also fails when the shipped file
differs from what this script writes, so the quick test finds a hand edit.
"""

from decimal import Decimal
from pathlib import Path
import re
import sys

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "data" / "atomic-weights.txt"
PERIODIC = ROOT / "data" / "periodic.txt"

# (symbol, atomic number, weight as IUPAC prints it).
WEIGHTS = [
    ("H", 1, "[1.00784, 1.00811]"),
    ("He", 2, "4.002602(2)"),
    ("Li", 3, "[6.938, 6.997]"),
    ("Be", 4, "9.0121831(5)"),
    ("B", 5, "[10.806, 10.821]"),
    ("C", 6, "[12.0096, 12.0116]"),
    ("N", 7, "[14.00643, 14.00728]"),
    ("O", 8, "[15.99903, 15.99977]"),
    ("F", 9, "18.998403162(5)"),
    ("Ne", 10, "20.1797(6)"),
    ("Na", 11, "22.98976928(2)"),
    ("Mg", 12, "[24.304, 24.307]"),
    ("Al", 13, "26.9815384(3)"),
    ("Si", 14, "[28.084, 28.086]"),
    ("P", 15, "30.973761998(5)"),
    ("S", 16, "[32.059, 32.076]"),
    ("Cl", 17, "[35.446, 35.457]"),
    ("Ar", 18, "[39.792, 39.963]"),
    ("K", 19, "39.0983(1)"),
    ("Ca", 20, "40.078(4)"),
    ("Sc", 21, "44.955907(4)"),
    ("Ti", 22, "47.867(1)"),
    ("V", 23, "50.9415(1)"),
    ("Cr", 24, "51.9961(6)"),
    ("Mn", 25, "54.938043(2)"),
    ("Fe", 26, "55.845(2)"),
    ("Co", 27, "58.933194(3)"),
    ("Ni", 28, "58.6934(4)"),
    ("Cu", 29, "63.546(3)"),
    ("Zn", 30, "65.38(2)"),
    ("Ga", 31, "69.723(1)"),
    ("Ge", 32, "72.630(8)"),
    ("As", 33, "74.921595(6)"),
    ("Se", 34, "78.971(8)"),
    ("Br", 35, "[79.901, 79.907]"),
    ("Kr", 36, "83.798(2)"),
    ("Rb", 37, "85.4678(3)"),
    ("Sr", 38, "87.62(1)"),
    ("Y", 39, "88.905838(2)"),
    ("Zr", 40, "91.222(3)"),
    ("Nb", 41, "92.90637(1)"),
    ("Mo", 42, "95.95(1)"),
    ("Ru", 44, "101.07(2)"),
    ("Rh", 45, "102.90549(2)"),
    ("Pd", 46, "106.42(1)"),
    ("Ag", 47, "107.8682(2)"),
    ("Cd", 48, "112.414(4)"),
    ("In", 49, "114.818(1)"),
    ("Sn", 50, "118.710(7)"),
    ("Sb", 51, "121.760(1)"),
    ("Te", 52, "127.60(3)"),
    ("I", 53, "126.90447(3)"),
    ("Xe", 54, "131.293(6)"),
    ("Cs", 55, "132.90545196(6)"),
    ("Ba", 56, "137.327(7)"),
    ("La", 57, "138.90547(7)"),
    ("Ce", 58, "140.116(1)"),
    ("Pr", 59, "140.90766(1)"),
    ("Nd", 60, "144.242(3)"),
    ("Sm", 62, "150.36(2)"),
    ("Eu", 63, "151.964(1)"),
    ("Gd", 64, "157.249(2)"),
    ("Tb", 65, "158.925354(7)"),
    ("Dy", 66, "162.500(1)"),
    ("Ho", 67, "164.930329(5)"),
    ("Er", 68, "167.259(3)"),
    ("Tm", 69, "168.934219(5)"),
    ("Yb", 70, "173.045(10)"),
    ("Lu", 71, "174.96669(5)"),
    ("Hf", 72, "178.486(6)"),
    ("Ta", 73, "180.94788(2)"),
    ("W", 74, "183.84(1)"),
    ("Re", 75, "186.207(1)"),
    ("Os", 76, "190.23(3)"),
    ("Ir", 77, "192.217(2)"),
    ("Pt", 78, "195.084(9)"),
    ("Au", 79, "196.966570(4)"),
    ("Hg", 80, "200.592(3)"),
    ("Tl", 81, "[204.382, 204.385]"),
    ("Pb", 82, "[206.14, 207.94]"),
    ("Bi", 83, "208.98040(1)"),
    ("Th", 90, "232.0377(4)"),
    ("Pa", 91, "231.03588(1)"),
    ("U", 92, "238.02891(3)"),
]

ELEMENT_COUNT = 84
INTERVAL_COUNT = 14
# The periodic.txt rows of the chemical elements, H to Db.
PERIODIC_ELEMENT_ROWS = 105

VALUE = re.compile(r"([0-9]+)\.([0-9]+)\(([0-9]+)\)")
INTERVAL = re.compile(r"\[([0-9]+\.[0-9]+), ([0-9]+\.[0-9]+)\]")

HEADER = """\
# The standard atomic weights of the elements, IUPAC (CIAAW) 2021 with the
# 2023 revisions, written by scripts/make-atomic-weights.py: edit that, not
# this. One element a line, fields separated by one blank:
#   SYMBOL NUMBER interval LOW HIGH           the weight varies in nature
#                                             between LOW and HIGH
#   SYMBOL NUMBER value WEIGHT UNCERTAINTY    WEIGHT, give or take UNCERTAINTY
#                                             (IUPAC's figure in the last digits)
# Elements without a standard atomic weight are not listed.
"""


def fail(message):
    sys.exit(f"make-atomic-weights: {message}")


def read_weight(symbol, text):
    """('interval', low, high) or ('value', weight, uncertainty), as texts."""
    match = INTERVAL.fullmatch(text)
    if match:
        low, high = match.groups()
        if not Decimal(low) < Decimal(high):
            fail(f"{symbol}: interval {text} is empty")
        return ("interval", low, high)
    match = VALUE.fullmatch(text)
    if not match:
        fail(f"{symbol}: {text!r} is neither a value with its uncertainty nor an interval")
    whole, decimals, digits = match.groups()
    # The uncertainty counts units of the last digit: 4.002602(2) is
    # 0.000002, 173.045(10) is 0.010.
    uncertainty = Decimal(int(digits)).scaleb(-len(decimals))
    if uncertainty <= 0:
        fail(f"{symbol}: uncertainty of {text} is not above 0")
    return ("value", f"{whole}.{decimals}", format(uncertainty, "f"))


def build_lines():
    if len(WEIGHTS) != ELEMENT_COUNT:
        fail(f"expected {ELEMENT_COUNT} elements, have {len(WEIGHTS)}")
    numbers = [number for _, number, _ in WEIGHTS]
    if numbers != sorted(set(numbers)):
        fail("atomic numbers are not strictly rising")
    entries = {symbol: read_weight(symbol, text) for symbol, _, text in WEIGHTS}
    intervals = sum(1 for kind, _, _ in entries.values() if kind == "interval")
    if intervals != INTERVAL_COUNT:
        fail(f"expected {INTERVAL_COUNT} interval elements, have {intervals}")
    lines = [f"{symbol} {number} {' '.join(entries[symbol])}\n"
             for symbol, number, _ in WEIGHTS]
    return entries, HEADER + "".join(lines)


def periodic_weights():
    """(symbol, weight) of periodic.txt's element rows, as its text has them."""
    rows = PERIODIC.read_bytes().decode("ascii").split("\r\n")
    weights = []
    for row in rows[:PERIODIC_ELEMENT_ROWS]:
        symbol, weight = row[:2].strip(), row[3:].split(" ", 1)[0]
        weights.append((symbol, Decimal(weight)))
    return weights


def check_periodic(entries):
    for symbol, weight in periodic_weights():
        entry = entries.get(symbol)
        if entry is None:
            # The mass number of a long-lived isotope, where IUPAC has none.
            if weight != weight.to_integral_value():
                fail(f"{symbol}: periodic.txt has {weight}, but no standard weight is listed")
            continue
        kind, a, b = entry
        if kind == "interval":
            low, high = Decimal(a), Decimal(b)
        else:
            low, high = Decimal(a) - Decimal(b), Decimal(a) + Decimal(b)
        if not low <= weight <= high:
            fail(f"{symbol}: periodic.txt's weight {weight} lies outside [{low}, {high}]")
    listed = {symbol for symbol, _ in periodic_weights()}
    missing = set(entries) - listed
    if missing:
        fail(f"periodic.txt has no row for {', '.join(sorted(missing))}")


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1] != "--check"):
        sys.exit("usage: make-atomic-weights.py [--check]")
    entries, text = build_lines()
    check_periodic(entries)
    if len(sys.argv) == 2:
        if not OUT.exists() or OUT.read_bytes() != text.encode("ascii"):
            fail(f"{OUT} is not what this script writes: run it to write it anew")
        print(f"{OUT}: {len(entries)} elements, every periodic.txt weight inside its range")
        return
    OUT.write_bytes(text.encode("ascii"))
    print(f"wrote {len(entries)} elements to {OUT}")


if __name__ == "__main__":
    main()
