#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Write data/isotopes.txt, the isotope table behind exact masses, m/z and
isotope patterns, or check the shipped one.

    /usr/bin/python3 scripts/make-isotope-table.py NPM_FOLDER
    /usr/bin/python3 scripts/make-isotope-table.py --check

NPM_FOLDER is a folder into which the npm package chemical-elements was
installed (npm install --prefix NPM_FOLDER chemical-elements); nothing is
fetched here.  --check needs no network: it reads the shipped file and
Debian's bodr package and runs every check below on them.

Sources
-------
* Masses and abundances: NIST's "Atomic Weights and Isotopic Compositions"
  (relative atomic masses of the Atomic Mass Evaluation, representative
  isotopic compositions), as the npm package chemical-elements (MIT)
  carries them.  The digits are taken from its source text as written.
* Uncertainties of the masses, and the cross-check of every mass: the Blue
  Obelisk Data Repository, Debian's package bodr (MIT), isotopes.xml.  Its
  masses come from an older Atomic Mass Evaluation, so its uncertainty is
  an upper bound rather than the latest one.

Which isotopes
--------------
Every isotope of the elements H to Db (those of periodic.txt) whose mass the
two sources agree on: within 0.5 ppm, or, for a mass known less precisely
than that, within bodr's stated uncertainty.  Short-lived nuclides whose
masses were re-measured since bodr's evaluation are left out (the script
says how many); every isotope with an abundance, and the longest-lived
isotope that periodic.txt gives an element without a standard weight, must
be kept, or the script fails.

Checks (each fails loudly)
--------------------------
* each element's abundances add up to 1 within 1e-4;
* the abundance-weighted mean mass lies within the element's IUPAC standard
  atomic weight interval, or within the weight's uncertainty; elements that
  have no natural composition have no abundance;
* the agreement of the two sources above on every mass;
* pinned facts: 1H 1.00782503223, 12C 12 exactly, 13C 13.00335483507,
  16O 15.99491461957, 35Cl 34.968852682.

File layout
-----------
Lines starting with "#" are comments.  Every other line is one isotope:
symbol, mass number, mass in u, its uncertainty in u, and the abundance as
a fraction of 1, or nothing where the isotope has no natural abundance;
fields separated by one blank, lines ending in LF, elements in order of
atomic number and isotopes by mass number.
"""

from decimal import Decimal
import importlib.util
from pathlib import Path
import re
import sys
import xml.etree.ElementTree as ElementTree

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "data" / "isotopes.txt"
BODR_ISOTOPES = Path("/usr/share/bodr/isotopes.xml")
NPM_SOURCE = Path("node_modules/chemical-elements/src/elementsAndIsotopes.ts")
NPM_PACKAGE = Path("node_modules/chemical-elements/package.json")

ABUNDANCE_SUM_TOLERANCE = Decimal("1e-4")
AGREEMENT_PPM = Decimal("0.5")

PINNED_MASSES = {
    ("H", 1): Decimal("1.00782503223"),
    ("C", 12): Decimal("12"),
    ("C", 13): Decimal("13.00335483507"),
    ("O", 16): Decimal("15.99491461957"),
    ("Cl", 35): Decimal("34.968852682"),
}

# The uncertainty of each IUPAC 2021 standard atomic weight given as a
# single value (2023 revisions for Zr, Gd and Lu); the weights themselves
# are periodic.txt's (scripts/make-periodic-table.py).
WEIGHT_UNCERTAINTIES = {
    "He": "0.000002", "Be": "0.0000005", "F": "0.000000005", "Ne": "0.0006",
    "Na": "0.00000002", "Al": "0.0000003", "P": "0.000000005", "K": "0.0001",
    "Ca": "0.004", "Sc": "0.000004", "Ti": "0.001", "V": "0.0001",
    "Cr": "0.0006", "Mn": "0.000002", "Fe": "0.002", "Co": "0.000003",
    "Ni": "0.0004", "Cu": "0.003", "Zn": "0.02", "Ga": "0.001",
    "Ge": "0.008", "As": "0.000006", "Se": "0.008", "Kr": "0.002",
    "Rb": "0.0003", "Sr": "0.01", "Y": "0.000002", "Zr": "0.003",
    "Nb": "0.00001", "Mo": "0.01", "Ru": "0.02", "Rh": "0.00002",
    "Pd": "0.01", "Ag": "0.0002", "Cd": "0.004", "In": "0.001",
    "Sn": "0.007", "Sb": "0.001", "Te": "0.03", "I": "0.00003",
    "Xe": "0.006", "Cs": "0.00000006", "Ba": "0.007", "La": "0.00007",
    "Ce": "0.001", "Pr": "0.00001", "Nd": "0.003", "Sm": "0.02",
    "Eu": "0.001", "Gd": "0.002", "Tb": "0.000007", "Dy": "0.001",
    "Ho": "0.000005", "Er": "0.003", "Tm": "0.000005", "Yb": "0.010",
    "Lu": "0.00005", "Hf": "0.006", "Ta": "0.00002", "W": "0.01",
    "Re": "0.001", "Os": "0.03", "Ir": "0.002", "Pt": "0.009",
    "Au": "0.000004", "Hg": "0.003", "Bi": "0.00001", "Th": "0.0004",
    "Pa": "0.00001", "U": "0.00003",
}
# Lead's standard atomic weight is an interval since 2020; periodic.txt
# keeps its conventional value.
EXTRA_INTERVALS = {"Pb": ("206.14", "207.94")}

# Elements whose mean isotopic mass lies outside the standard weight, with
# why, and how far from periodic.txt's weight it may still lie: a gross
# error is caught all the same.  Each is listed whenever the script runs.
WEIGHT_EXCEPTIONS = {
    "Se": ("IUPAC revised the weight in 2013 (78.96 to 78.971) after new measurements "
           "of selenium's isotopic composition; NIST's representative composition "
           "is the older one", "0.02"),
    "Y": ("monoisotopic: the mean is the mass of 89Y in the newer mass evaluation, "
          "2.3 micro-u above the weight, 0.3 beyond its uncertainty", "0.000003"),
    "Gd": ("IUPAC revised the weight in 2023 (157.25 to 157.249) from new isotopic "
           "measurements; NIST's composition is the older one", "0.005"),
    "Lu": ("IUPAC revised the weight in 2023 (174.9668 to 174.96669) from new isotopic "
           "measurements; NIST's composition is the older one", "0.0002"),
    "Hg": ("IUPAC revised the weight in 2021 (200.59 to 200.592) from new isotopic "
           "measurements; NIST's composition is the older one", "0.01"),
}


def load_periodic_table():
    spec = importlib.util.spec_from_file_location(
        "make_periodic_table", ROOT / "scripts" / "make-periodic-table.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def plain(value: Decimal) -> str:
    text = format(value, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def read_npm(folder: Path):
    """{symbol: [(mass number, mass text, abundance text or None)]}."""
    source = (folder / NPM_SOURCE).read_text(encoding="utf-8")
    version = re.search(r'"version":\s*"([^"]+)"',
                        (folder / NPM_PACKAGE).read_text(encoding="utf-8"))
    elements = {}
    blocks = re.findall(r"number: (\d+),\s*isotopes: \[(.*?)\],\s*symbol: '(\w+)'",
                        source, re.S)
    isotope = re.compile(r"\{ nominal: (\d+), mass: ([0-9.eE+-]+)"
                         r"(?:, abundance: ([0-9.eE+-]+))? \}")
    for _, body, symbol in blocks:
        elements[symbol] = [
            (int(m.group(1)), plain(Decimal(m.group(2))),
             plain(Decimal(m.group(3))) if m.group(3) else None)
            for m in isotope.finditer(body)]
    if len(elements) < 105 or not version:
        sys.exit(f"{folder / NPM_SOURCE}: not the layout this script reads "
                 f"({len(elements)} elements found)")
    return elements, version.group(1)


def read_bodr():
    """{(symbol, mass number): (mass, uncertainty)} from bodr's isotopes."""
    if not BODR_ISOTOPES.is_file():
        sys.exit(f"{BODR_ISOTOPES} is missing: install the Debian package bodr")
    schema = "{http://www.xml-cml.org/schema}"
    masses = {}
    for isotope in ElementTree.parse(BODR_ISOTOPES).getroot().iter(schema + "isotope"):
        for scalar in isotope:
            if scalar.get("dictRef") == "bo:exactMass" and scalar.get("errorValue"):
                key = (isotope.get("elementType"), int(isotope.get("number")))
                masses[key] = (Decimal(scalar.text), Decimal(scalar.get("errorValue")))
    return masses


def agrees(mass: Decimal, other):
    """Whether bodr's (mass, uncertainty) agrees with `mass`."""
    other_mass, uncertainty = other
    difference = abs(mass - other_mass)
    return difference <= mass * AGREEMENT_PPM / 10**6 or difference <= uncertainty


def select(npm, bodr, symbols):
    """The rows to ship, [(symbol, A, mass, uncertainty, abundance)], and
    how many isotopes were left out."""
    rows, left_out = [], 0
    for symbol in symbols:
        for number, mass, abundance in npm[symbol]:
            other = bodr.get((symbol, number))
            if other is None or not agrees(Decimal(mass), other):
                left_out += 1
                continue
            rows.append((symbol, number, mass, plain(other[1]), abundance))
    return rows, left_out


def check(rows, bodr, periodic):
    """Every check of the module's docstring; exits with the failures."""
    failures = []
    by_element = {}
    for symbol, number, mass, uncertainty, abundance in rows:
        by_element.setdefault(symbol, []).append((number, Decimal(mass), abundance))
        other = bodr.get((symbol, number))
        if other is None:
            failures.append(f"{number}{symbol}: bodr has no mass to check against")
        elif not agrees(Decimal(mass), other):
            failures.append(f"{number}{symbol}: {mass} disagrees with bodr's {other[0]}"
                            f" +- {other[1]}")
        elif Decimal(uncertainty) != other[1]:
            failures.append(f"{number}{symbol}: uncertainty {uncertainty} is not bodr's")
    for (symbol, number), pinned in PINNED_MASSES.items():
        found = [mass for n, mass, _ in by_element.get(symbol, []) if n == number]
        if found != [pinned]:
            failures.append(f"{number}{symbol}: mass {found} is not the pinned {pinned}")
    weights = {symbol: weight for symbol, _, weight in periodic.ELEMENTS}
    intervals = dict(periodic.INTERVALS, **EXTRA_INTERVALS)
    for symbol, weight in weights.items():
        failures += check_element(symbol, weight, by_element.get(symbol, []), intervals)
    if failures:
        sys.exit("isotope table check failed:\n  " + "\n  ".join(failures))
    for symbol, (why, _) in WEIGHT_EXCEPTIONS.items():
        print(f"note: {symbol}'s mean isotopic mass lies outside its standard weight: {why}")


def check_element(symbol, weight, isotopes, intervals):
    abundant = [(mass, Decimal(a)) for _, mass, a in isotopes if a is not None]
    if symbol not in WEIGHT_UNCERTAINTIES and symbol not in intervals:
        # No standard atomic weight: periodic.txt gives the mass number of
        # the longest-lived isotope, which must be here, and no abundances.
        if abundant:
            return [f"{symbol}: has abundances but no standard atomic weight"]
        if int(weight) not in [n for n, _, _ in isotopes]:
            return [f"{symbol}: the isotope {weight}{symbol} of periodic.txt is missing"]
        return []
    if not abundant:
        return [f"{symbol}: a standard atomic weight but no abundances"]
    total = sum(a for _, a in abundant)
    if abs(total - 1) > ABUNDANCE_SUM_TOLERANCE:
        return [f"{symbol}: abundances add up to {total}"]
    mean = sum(mass * a for mass, a in abundant)
    if symbol in intervals:
        low, high = (Decimal(v) for v in intervals[symbol])
    else:
        uncertainty = Decimal(WEIGHT_UNCERTAINTIES[symbol])
        low, high = Decimal(weight) - uncertainty, Decimal(weight) + uncertainty
    if symbol in WEIGHT_EXCEPTIONS:
        if low <= mean <= high:
            return [f"{symbol}: listed as an exception but within [{low}, {high}]"]
        allowed = Decimal(WEIGHT_EXCEPTIONS[symbol][1])
        low, high = Decimal(weight) - allowed, Decimal(weight) + allowed
    if not low <= mean <= high:
        return [f"{symbol}: mean isotopic mass {mean:.9f} outside [{low}, {high}]"]
    return []


HEADER = """\
# Pondera's isotope table, written by scripts/make-isotope-table.py; edit the
# script, not this file.
#
# symbol, mass number, mass in u, uncertainty of the mass in u, abundance
# (a fraction of 1; empty where the isotope has no natural abundance)
#
# mass, abundance: NIST, Atomic Weights and Isotopic Compositions, as the npm
#   package chemical-elements {npm_version} (MIT) carries them; read {year}
# uncertainty: Blue Obelisk Data Repository, Debian package bodr {bodr_version}
#   (MIT), isotopes.xml, which every mass was checked against
"""


def write(rows, npm_version):
    bodr_version = "10"
    text = HEADER.format(npm_version=npm_version, year=2027, bodr_version=bodr_version)
    for symbol, number, mass, uncertainty, abundance in rows:
        fields = [symbol, str(number), mass, uncertainty] + ([abundance] if abundance else [])
        text += " ".join(fields) + "\n"
    OUT.write_text(text, encoding="ascii", newline="\n")


LINE = re.compile(r"([A-Z][a-z]?) ([1-9][0-9]*) ([0-9]+(?:\.[0-9]+)?) ([0-9]+(?:\.[0-9]+)?)"
                  r"(?: ([0-9]+(?:\.[0-9]+)?))?")


def read_shipped():
    rows = []
    for number, line in enumerate(OUT.read_text(encoding="ascii").split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        match = LINE.fullmatch(line)
        if not match:
            sys.exit(f"{OUT}:{number}: not an isotope row: {line!r}")
        symbol, a, mass, uncertainty, abundance = match.groups()
        rows.append((symbol, int(a), mass, uncertainty, abundance))
    return rows


def main():
    periodic = load_periodic_table()
    symbols = [symbol for symbol, _, _ in periodic.ELEMENTS]
    bodr = read_bodr()
    if sys.argv[1:] == ["--check"]:
        rows = read_shipped()
        order = [(symbols.index(s), a) for s, a, *_ in rows if s in symbols]
        if len(order) != len(rows) or order != sorted(set(order)):
            sys.exit(f"{OUT}: rows out of order, repeated or of unknown elements")
        check(rows, bodr, periodic)
        print(f"{OUT}: {len(rows)} isotopes, every check passed")
        return
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    npm, npm_version = read_npm(Path(sys.argv[1]))
    rows, left_out = select(npm, bodr, symbols)
    check(rows, bodr, periodic)
    write(rows, npm_version)
    print(f"wrote {len(rows)} isotopes to {OUT} ({left_out} left out whose two "
          f"sources disagree or that bodr lacks)")


if __name__ == "__main__":
    main()
