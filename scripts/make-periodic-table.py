#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Write data/periodic.txt, the element table Pondera loads at start-up.

Run from anywhere:  python3 scripts/make-periodic-table.py

Sources and choices
-------------------
Weights are the IUPAC (CIAAW) standard atomic weights of 2021, with the
2023 revisions (Zr 91.222, Gd 157.249, Lu 174.96669).

* Elements with a single standard atomic weight get the value with all the
  digits of the full IUPAC table, uncertainty dropped (so He is 4.002602,
  not the abridged 4.0026).  Digits are kept exactly as IUPAC prints them,
  trailing zeros included (Ge 72.630, Sn 118.710).
* Thirteen elements whose standard atomic weight is now an interval get
  the single value IUPAC gave them in 2007, before the intervals: H, Li, B,
  C, N, O, Mg, Si, S, Cl, Br, Tl (intervals since 2009-2011) and Ar (an
  interval since 2017; 39.948 was its single value until then).  These
  carry more digits than today's conventional values (H 1.00794, not
  1.008; O 15.9994, not 15.999), and they are the values textbooks and
  chemistry references print molar masses from: with the three-digit
  conventional values many sums end exactly on a half-way point, and water
  shows 18.01 where every reference prints 18.02.  Each of these values
  lies inside today's interval; the script checks that against INTERVALS.
* Pb (an interval, [206.14, 207.94], since 2020) keeps its conventional
  value 207.2, unchanged from its old single value.
* Elements without a standard atomic weight get the mass number of their
  longest-lived known isotope.  Less certain picks:
    Tc 97  - 97Tc (4.21 My) and 98Tc (4.2 My) are within each other's
             uncertainty; 97 is the value usually quoted today.
    Lr 266, Rf 267, Db 268 - half-lives come from a few atoms each and may
             be revised as heavier isotopes are measured.

Row layout
----------
Each row is: symbol padded to two characters, one blank, the weight as a
plain decimal, one blank, the name.  Rows end in CR LF, the last one too.

  rows   1-105  elements H to Db
  rows 106-117  group abbreviations; weights are exact sums of the element
                weights above
  rows 118-143  free rows Ua..Uz with weight 0 for the user to fill in
"""

from decimal import Decimal
from pathlib import Path
import re
import string
import sys

# (symbol, name, weight) for atomic numbers 1 to 105, in order.
ELEMENTS = [
    ("H", "Hydrogen", "1.00794"),        # interval, 2007 single value
    ("He", "Helium", "4.002602"),
    ("Li", "Lithium", "6.941"),          # interval, 2007 single value
    ("Be", "Beryllium", "9.0121831"),
    ("B", "Boron", "10.811"),            # interval, 2007 single value
    ("C", "Carbon", "12.0107"),          # interval, 2007 single value
    ("N", "Nitrogen", "14.0067"),        # interval, 2007 single value
    ("O", "Oxygen", "15.9994"),          # interval, 2007 single value
    ("F", "Fluorine", "18.998403162"),
    ("Ne", "Neon", "20.1797"),
    ("Na", "Sodium", "22.98976928"),
    ("Mg", "Magnesium", "24.3050"),      # interval, 2007 single value
    ("Al", "Aluminium", "26.9815384"),
    ("Si", "Silicon", "28.0855"),        # interval, 2007 single value
    ("P", "Phosphorus", "30.973761998"),
    ("S", "Sulfur", "32.065"),           # interval, 2007 single value
    ("Cl", "Chlorine", "35.453"),        # interval, 2007 single value
    ("Ar", "Argon", "39.948"),           # interval, 2007 single value
    ("K", "Potassium", "39.0983"),
    ("Ca", "Calcium", "40.078"),
    ("Sc", "Scandium", "44.955907"),
    ("Ti", "Titanium", "47.867"),
    ("V", "Vanadium", "50.9415"),
    ("Cr", "Chromium", "51.9961"),
    ("Mn", "Manganese", "54.938043"),
    ("Fe", "Iron", "55.845"),
    ("Co", "Cobalt", "58.933194"),
    ("Ni", "Nickel", "58.6934"),
    ("Cu", "Copper", "63.546"),
    ("Zn", "Zinc", "65.38"),
    ("Ga", "Gallium", "69.723"),
    ("Ge", "Germanium", "72.630"),
    ("As", "Arsenic", "74.921595"),
    ("Se", "Selenium", "78.971"),
    ("Br", "Bromine", "79.904"),         # interval, 2007 single value
    ("Kr", "Krypton", "83.798"),
    ("Rb", "Rubidium", "85.4678"),
    ("Sr", "Strontium", "87.62"),
    ("Y", "Yttrium", "88.905838"),
    ("Zr", "Zirconium", "91.222"),
    ("Nb", "Niobium", "92.90637"),
    ("Mo", "Molybdenum", "95.95"),
    ("Tc", "Technetium", "97"),          # no standard weight; 97Tc
    ("Ru", "Ruthenium", "101.07"),
    ("Rh", "Rhodium", "102.90549"),
    ("Pd", "Palladium", "106.42"),
    ("Ag", "Silver", "107.8682"),
    ("Cd", "Cadmium", "112.414"),
    ("In", "Indium", "114.818"),
    ("Sn", "Tin", "118.710"),
    ("Sb", "Antimony", "121.760"),
    ("Te", "Tellurium", "127.60"),
    ("I", "Iodine", "126.90447"),
    ("Xe", "Xenon", "131.293"),
    ("Cs", "Caesium", "132.90545196"),
    ("Ba", "Barium", "137.327"),
    ("La", "Lanthanum", "138.90547"),
    ("Ce", "Cerium", "140.116"),
    ("Pr", "Praseodymium", "140.90766"),
    ("Nd", "Neodymium", "144.242"),
    ("Pm", "Promethium", "145"),         # no standard weight; 145Pm
    ("Sm", "Samarium", "150.36"),
    ("Eu", "Europium", "151.964"),
    ("Gd", "Gadolinium", "157.249"),
    ("Tb", "Terbium", "158.925354"),
    ("Dy", "Dysprosium", "162.500"),
    ("Ho", "Holmium", "164.930329"),
    ("Er", "Erbium", "167.259"),
    ("Tm", "Thulium", "168.934219"),
    ("Yb", "Ytterbium", "173.045"),
    ("Lu", "Lutetium", "174.96669"),
    ("Hf", "Hafnium", "178.486"),
    ("Ta", "Tantalum", "180.94788"),
    ("W", "Tungsten", "183.84"),
    ("Re", "Rhenium", "186.207"),
    ("Os", "Osmium", "190.23"),
    ("Ir", "Iridium", "192.217"),
    ("Pt", "Platinum", "195.084"),
    ("Au", "Gold", "196.966570"),
    ("Hg", "Mercury", "200.592"),
    ("Tl", "Thallium", "204.3833"),      # interval, 2007 single value
    ("Pb", "Lead", "207.2"),             # interval, conventional value
    ("Bi", "Bismuth", "208.98040"),
    ("Po", "Polonium", "209"),           # no standard weight; 209Po
    ("At", "Astatine", "210"),           # no standard weight; 210At
    ("Rn", "Radon", "222"),              # no standard weight; 222Rn
    ("Fr", "Francium", "223"),           # no standard weight; 223Fr
    ("Ra", "Radium", "226"),             # no standard weight; 226Ra
    ("Ac", "Actinium", "227"),           # no standard weight; 227Ac
    ("Th", "Thorium", "232.0377"),
    ("Pa", "Protactinium", "231.03588"),
    ("U", "Uranium", "238.02891"),
    ("Np", "Neptunium", "237"),          # no standard weight; 237Np
    ("Pu", "Plutonium", "244"),          # no standard weight; 244Pu
    ("Am", "Americium", "243"),          # no standard weight; 243Am
    ("Cm", "Curium", "247"),             # no standard weight; 247Cm
    ("Bk", "Berkelium", "247"),          # no standard weight; 247Bk
    ("Cf", "Californium", "251"),        # no standard weight; 251Cf
    ("Es", "Einsteinium", "252"),        # no standard weight; 252Es
    ("Fm", "Fermium", "257"),            # no standard weight; 257Fm
    ("Md", "Mendelevium", "258"),        # no standard weight; 258Md
    ("No", "Nobelium", "259"),           # no standard weight; 259No
    ("Lr", "Lawrencium", "266"),         # no standard weight; 266Lr
    ("Rf", "Rutherfordium", "267"),      # no standard weight; 267Rf
    ("Db", "Dubnium", "268"),            # no standard weight; 268Db
]

# The IUPAC 2021 standard atomic weight intervals [low, high] of the
# elements above that are given their 2007 single value.
INTERVALS = {
    "H": ("1.00784", "1.00811"),
    "Li": ("6.938", "6.997"),
    "B": ("10.806", "10.821"),
    "C": ("12.0096", "12.0116"),
    "N": ("14.00643", "14.00728"),
    "O": ("15.99903", "15.99977"),
    "Mg": ("24.304", "24.307"),
    "Si": ("28.084", "28.086"),
    "S": ("32.059", "32.076"),
    "Cl": ("35.446", "35.457"),
    "Ar": ("39.792", "39.963"),
    "Br": ("79.901", "79.907"),
    "Tl": ("204.382", "204.385"),
}

# (symbol, name, atoms) for the group abbreviations, in file order.
ABBREVIATIONS = [
    ("Me", "Methyl", {"C": 1, "H": 3}),
    ("M", "Methylene", {"C": 1, "H": 2}),
    ("Mi", "Methine", {"C": 1, "H": 1}),
    ("Et", "Ethyl", {"C": 2, "H": 5}),
    ("Pp", "Propyl", {"C": 3, "H": 7}),
    ("Bu", "Butyl", {"C": 4, "H": 9}),
    ("Ph", "Phenyl", {"C": 6, "H": 5}),
    ("A", "Acetate", {"C": 2, "H": 3, "O": 2}),
    ("Ad", "Carboxylic acid", {"C": 1, "O": 2, "H": 1}),
    ("Vi", "Vinyl", {"C": 2, "H": 3}),
    ("Ay", "Allyl", {"C": 3, "H": 5}),
    ("Bz", "Benzyl", {"C": 7, "H": 7}),
]

USER_ROW_NAME = "User defined"
USER_SYMBOLS = ["U" + letter for letter in string.ascii_lowercase]

ROW_COUNT = 143
WEIGHT_PATTERN = re.compile(r"[0-9]+(\.[0-9]+)?")


def plain(value: Decimal) -> str:
    """Format a Decimal as digits with at most one point, no trailing zeros."""
    text = format(value, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def build_rows():
    weights = {symbol: Decimal(weight) for symbol, _, weight in ELEMENTS}
    rows = [(symbol, weight, name) for symbol, name, weight in ELEMENTS]
    for symbol, name, atoms in ABBREVIATIONS:
        total = sum((weights[atom] * count for atom, count in atoms.items()),
                    Decimal(0))
        rows.append((symbol, plain(total), name))
    rows.extend((symbol, "0", USER_ROW_NAME) for symbol in USER_SYMBOLS)
    return rows


def check(rows):
    if len(ELEMENTS) != 105:
        sys.exit(f"expected 105 elements, have {len(ELEMENTS)}")
    if len(rows) != ROW_COUNT:
        sys.exit(f"expected {ROW_COUNT} rows, have {len(rows)}")
    seen = set()
    for symbol, weight, name in rows:
        if not 1 <= len(symbol) <= 2 or symbol in seen:
            sys.exit(f"bad or repeated symbol {symbol!r}")
        seen.add(symbol)
        if not WEIGHT_PATTERN.fullmatch(weight):
            sys.exit(f"{symbol}: weight {weight!r} is not a plain decimal")
        if not name or not name.isascii():
            sys.exit(f"{symbol}: bad name {name!r}")
    weights = {symbol: weight for symbol, _, weight in ELEMENTS}
    for symbol, (low, high) in INTERVALS.items():
        if not Decimal(low) <= Decimal(weights[symbol]) <= Decimal(high):
            sys.exit(f"{symbol}: weight {weights[symbol]} is outside the "
                     f"IUPAC interval [{low}, {high}]")


def main():
    rows = build_rows()
    check(rows)
    text = "".join(f"{symbol:<2} {weight} {name}\r\n"
                   for symbol, weight, name in rows)
    out = Path(__file__).resolve().parent.parent / "data" / "periodic.txt"
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_bytes(text.encode("ascii"))
    print(f"wrote {len(rows)} rows to {out}")


if __name__ == "__main__":
    main()
