# SPDX-License-Identifier: GPL-3.0-or-later
"""Molar masses of chemical formulas, computed as the Pondera calculator computes them.

    >>> import pondera
    >>> pondera.molar_mass("CuSO4.5H2O")
    Decimal('249.6850000000558793544769287109375')
    >>> r = pondera.evaluate("CuSO4.5H2O")
    >>> r.text, r.value
    ('249.69', '249.685')

Formulas are read as chemists write them: H2O, H₂O, Ca(OH)2, K4[Fe(CN)6],
CuSO4.5H2O, 2H2O, SO4^2-, Na+. Every result carries the same digits as the
window's g/mol field (text) and pondera-calc --value (value); a formula that
gives no molar mass says why (reason) and where (place).

A result also carries the exact masses in u (monoisotopic_mass,
nominal_mass, most_abundant_mass, and mz("[M+H]+") for an adduct), the molar
mass's standard uncertainty from IUPAC's atomic weights (uncertainty), and
what to weigh for a solution (mass_to_weigh("0.1 M", "250 mL")).

Table() is the element table the package ships, Table(path) one's own
periodic.txt; Table.evaluate_many evaluates a whole column of formulas at
once, without holding the interpreter's lock.
"""

from typing import NamedTuple as _NamedTuple
from decimal import Decimal as _Decimal

from ._core import MAX_FORMULA_BYTES, Result, Table, evaluate, molar_mass

__all__ = [
    "Amount",
    "CompositionRow",
    "Error",
    "FormulaError",
    "MAX_FORMULA_BYTES",
    "Result",
    "Table",
    "TableError",
    "TableRow",
    "evaluate",
    "molar_mass",
]


class Error(Exception):
    """Base class of the errors pondera raises itself."""


class FormulaError(Error, ValueError):
    """A formula that gives no molar mass: where the window shows ERROR!.

    reason says why, in words that say how to write it; place is the 1-based
    place, in characters, of the character at fault (None when the reason is
    about the whole formula).
    """

    def __init__(self, formula: str, reason: str, place: "int | None") -> None:
        super().__init__(formula, reason, place)
        self.formula = formula
        self.reason = reason
        self.place = place

    def __str__(self) -> str:
        return f"formula {self.formula!r}: {self.reason}"


class TableError(Error):
    """An element table that cannot be read.

    The message names the file and the line, as the program does
    ("periodic.txt:6: Invalid numeric input."); path is the file, line the
    1-based line at fault (None when the whole file is).
    """

    def __init__(self, message: str, path: str, line: "int | None") -> None:
        super().__init__(message, path, line)
        self.message = message
        self.path = path
        self.line = line

    def __str__(self) -> str:
        return self.message


class CompositionRow(_NamedTuple):
    """What one element or group contributes to a molar mass.

    mass is the weight times the count and percent that mass over the molar
    mass, times 100, each exactly as stored; mass_text and percent_text are
    them with two decimals, as pondera-calc --composition prints them.
    """

    symbol: str
    name: str
    count: int
    mass: _Decimal
    percent: _Decimal
    mass_text: str
    percent_text: str


class Amount(_NamedTuple):
    """A quantity at the bench as the Solutions window shows it.

    value is the number shown, with four significant digits, in unit, the
    unit a person weighs or pipettes in ("g", "mg", "mM"); text is the two
    as shown, "6.242 g".
    """

    value: _Decimal
    unit: str
    text: str

    def __str__(self) -> str:
        return self.text


class TableRow(_NamedTuple):
    """One row of an element table: its index from 1, symbol, weight and name."""

    index: int
    symbol: str
    weight: _Decimal
    name: str
