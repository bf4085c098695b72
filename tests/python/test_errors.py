# SPDX-License-Identifier: GPL-3.0-or-later
# What the pondera module refuses and how it says so: formulas that give
# ERROR!, input that is not a formula, masses and bench numbers that cannot
# be worked out, tables that cannot be read, and numbers too large to store.
import os

import pytest

import pondera
from conftest import run_calc, write_table


def test_formula_error_carries_the_reason_and_the_place():
    with pytest.raises(pondera.FormulaError) as caught:
        pondera.molar_mass("CaSO4.0.5H2O")
    error = caught.value
    assert isinstance(error, ValueError) and isinstance(error, pondera.Error)
    result = pondera.evaluate("CaSO4.0.5H2O")
    assert (error.formula, error.reason, error.place) == ("CaSO4.0.5H2O", result.reason, result.place)
    assert "2CaSO4.H2O" in error.reason  # says how to write it
    assert str(error) == f"formula 'CaSO4.0.5H2O': {result.reason}"


def test_reason_is_the_one_pondera_calc_gives(calc, source_dir):
    formulas = ["Fe3+", "Hex", "CaOH)2", "5", "H 2O", "H100000", "Xx", "((H)", "   "]
    table = pondera.Table(source_dir / "data" / "periodic.txt")
    for formula in formulas:
        printed = run_calc(calc, "--table", str(table.path), formula)
        assert printed.returncode == 1
        expected = f'pondera-calc: formula "{formula}": '
        assert printed.stderr.decode() == expected + table.evaluate(formula).reason + "\n", formula


def test_empty_formula_has_no_molar_mass():
    with pytest.raises(pondera.FormulaError) as caught:
        pondera.molar_mass("")
    assert (caught.value.reason, caught.value.place) == ("The formula is empty", None)


NOT_TEXT = [
    pytest.param(b"H2O", "formula must be str, not bytes: decode the bytes first", id="bytes"),
    pytest.param(bytearray(b"H2O"), "not bytearray: decode the bytes first", id="bytearray"),
    pytest.param(memoryview(b"H2O"), "not memoryview: decode the bytes first", id="memoryview"),
    pytest.param(18, "formula must be str, not int", id="number"),
    pytest.param(None, "formula must be str, not NoneType", id="None"),
    pytest.param(["H2O"], "formula must be str, not list", id="list"),
]


@pytest.mark.parametrize("formula, message", NOT_TEXT)
def test_only_str_is_a_formula(table, formula, message):
    for call in (pondera.molar_mass, pondera.evaluate, table.evaluate, table.molar_mass):
        with pytest.raises(TypeError, match=message):
            call(formula)


def test_evaluate_many_names_the_item_that_is_not_str(table):
    with pytest.raises(TypeError, match=r"formulas\[2\] must be str, not bytes"):
        table.evaluate_many(["H2O", "NaCl", b"KCl"])
    with pytest.raises(TypeError, match=r"formulas\[0\] must be str, not int"):
        table.evaluate_many(iter([1]), values=True)
    with pytest.raises(TypeError):
        table.evaluate_many(5)


def test_masses_and_bench_numbers_of_an_error_raise_its_formula_error(table):
    result = table.evaluate("Fe3+")
    calls = [lambda: result.mz("[M+H]+"), lambda: result.mass_to_weigh("0.1 M", "1 L")]
    for call in calls:
        with pytest.raises(pondera.FormulaError) as caught:
            call()
        assert (caught.value.reason, caught.value.place) == (result.reason, result.place)


def test_an_m_over_z_that_cannot_be_had_says_why(table):
    with pytest.raises(ValueError, match="the formula has no charge: write one"):
        table.evaluate("NaCl").mz()
    with pytest.raises(ValueError, match="is an adduct of a neutral molecule"):
        table.evaluate("SO4^2-").mz("[M+H]+")
    with pytest.raises(ValueError, match='"Hx" at character 1 is not in the element table'):
        table.evaluate("NaCl").mz("[M+Hx]+")


BENCH_FIELDS = [
    pytest.param(("0.1", "1 L"), ValueError, 'concentration: "0.1" needs a unit', id="no unit"),
    pytest.param(("0.1 M", "250 mg"), ValueError, "volume: .*mg is a unit of mass", id="other quantity"),
    pytest.param(("0.1 M", " "), ValueError, 'volume needs a value with its unit, not " "', id="blank"),
    pytest.param(("0.1 M", "1 L", "120 %"), ValueError, "purity: ", id="purity above 100"),
    pytest.param((b"0.1 M", "1 L"), TypeError, "concentration must be str, not bytes: decode", id="bytes"),
    pytest.param(("0.1 M", 1), TypeError, "volume must be str, not int", id="number"),
]


@pytest.mark.parametrize("fields, error, message", BENCH_FIELDS)
def test_bench_fields_are_read_as_the_window_reads_them(table, fields, error, message):
    with pytest.raises(error, match=message):
        table.evaluate("NaCl").mass_to_weigh(*fields)


def test_str_that_is_no_utf8_never_reaches_the_engine(table):
    # A lone surrogate (what surrogateescape makes of a stray byte).
    with pytest.raises(UnicodeEncodeError):
        table.evaluate("H2\udcffO")
    with pytest.raises(UnicodeEncodeError):
        table.evaluate_many(["H2O", "\ud800"])


def test_formula_length_is_bounded_as_pondera_calc_bounds_a_line(table):
    limit = pondera.MAX_FORMULA_BYTES
    assert limit == 16 << 20
    longest = "H" * limit
    assert table.evaluate(longest).total == limit
    with pytest.raises(ValueError, match="formula is longer than 16 MiB"):
        table.evaluate(longest + "H")
    # Counted in UTF-8 bytes, as pondera-calc counts its lines.
    with pytest.raises(ValueError, match=r"formulas\[1\] is longer than 16 MiB"):
        table.evaluate_many(["H2O", "₂" * (limit // 3 + 1)], values=True)


def test_deep_nesting_is_evaluated_in_bounded_memory(table):
    depth = 2_000_000
    result = table.evaluate("(" * depth + "H" + ")" * depth)
    assert result.text == "1.01" and result.total == 1


def _calc_table_message(calc, path) -> str:
    printed = run_calc(calc, "--table", str(path), "H2O")
    assert printed.returncode == 2
    return printed.stderr.decode().splitlines()[0].removeprefix("pondera-calc: ")


def test_table_that_cannot_be_read_names_the_file_and_line(tmp_path, calc):
    bad = write_table(tmp_path, ["H  1 Hydrogen", "O  1,6 Oxygen", "C  12 Carbon"])
    with pytest.raises(pondera.TableError) as caught:
        pondera.Table(bad)
    assert (caught.value.path, caught.value.line) == (str(bad), 2)
    assert str(caught.value) == f"{bad}:2: Invalid numeric input." == _calc_table_message(calc, bad)

    missing = tmp_path / "missing.txt"
    with pytest.raises(pondera.TableError) as caught:
        pondera.Table(missing)
    assert caught.value.line is None
    assert str(caught.value) == f"{missing}: File not found." == _calc_table_message(calc, missing)


@pytest.mark.parametrize("kind", ["fifo", "folder"])
def test_table_that_is_no_file_is_refused_at_once(tmp_path, calc, kind):
    path = tmp_path / "periodic.txt"
    if kind == "fifo":
        os.mkfifo(path)  # opening it for reading would wait for a writer
    else:
        path.mkdir()
    with pytest.raises(pondera.TableError) as caught:
        pondera.Table(path)
    assert str(caught.value) == _calc_table_message(calc, path)


def test_molar_mass_too_large_to_store_is_an_error_result(tmp_path, calc):
    big = write_table(tmp_path, ["Bg 1E38 Big", "H  1 Hydrogen"])
    table = pondera.Table(big)
    result = table.evaluate("Bg2")
    assert (result.ok, result.text, result.reason) == (False, "ERROR!", "Floating point overflow")
    assert result.tokens == ("2Bg",)
    with pytest.raises(pondera.FormulaError, match="Floating point overflow"):
        table.molar_mass("Bg2")
    values, ok = table.evaluate_many(["Bg2", "Bg"], values=True)
    assert ok.tolist() == [False, True]
    printed = run_calc(calc, "--table", str(big), "Bg2")
    assert printed.stdout == b"Bg2\tERROR!\n"


def test_composition_part_too_large_to_store_raises_overflow(tmp_path):
    # The running sum stays below 2^127, but Q's two atoms weigh 3E38.
    table = pondera.Table(write_table(tmp_path, ["Q  1.5E38 Big", "X  -1.4E38 Negative"]))
    result = table.evaluate("QXQX")
    assert result.ok and result.checklist[0] == "Total: 4 atoms/groups"
    with pytest.raises(OverflowError, match="Floating point overflow"):
        result.composition
