# SPDX-License-Identifier: GPL-3.0-or-later
# The module's digits against pondera-calc's over the corpus the cross
# builds are checked with (scripts/calc-corpus.py writes it): every formula
# on the shipped and on generated tables, with the g/mol text, the --value
# text, the reason, the tokens, the composition, the exact masses and m/z,
# the uncertainty and the bench's numbers; and the tables that cannot be
# read, refused with pondera-calc's message.
import decimal
import json
import pathlib
import shutil
import subprocess
import sys

import pytest

import pondera
from conftest import run_calc


@pytest.fixture(scope="module")
def corpus(tmp_path_factory, source_dir) -> pathlib.Path:
    folder = tmp_path_factory.mktemp("corpus") / "cross-corpus"
    script = source_dir / "scripts" / "calc-corpus.py"
    subprocess.run([sys.executable, str(script), "make", str(folder)], check=True)
    # The module takes text: the lines with bytes that are not UTF-8 are
    # pondera-calc's alone.
    every_line = (folder / "periodic.formulas.txt").read_bytes().splitlines(keepends=True)
    lines = [line for line in every_line if _utf8(line)]
    assert len(lines) > 3000
    (folder / FORMULAS).write_bytes(b"".join(lines))
    # Beside the tables, where both pondera-calc and the module look first.
    shutil.copy(source_dir / "data" / "isotopes.txt", folder)
    return folder


# The shipped table's formulas (the hand-picked ones and some 4,000 more)
# that are UTF-8 text.
FORMULAS = "text.formulas.txt"


def _utf8(line):
    try:
        line.decode("utf-8")
    except UnicodeDecodeError:
        return False
    return True


def _refusal(calc, table_path):
    """pondera-calc's message for a table it cannot read, or None."""
    printed = run_calc(calc, "--table", str(table_path), "--list")
    if printed.returncode == 0:
        return None
    assert printed.returncode == 2, printed.stderr.decode()
    return printed.stderr.decode()


# The adducts asked for where the table reads them, and the bench's fields:
# pondera-calc's options and the module's arguments.
ADDUCTS = ["[M+H]+", "[M-H]-", "[M+Na]+", "charge"]
BENCH = ["--concentration", "0.1 M", "--volume", "250 mL", "--purity", "98 %", "--grams", "1.5"]


def _readable_adducts(calc, table):
    """The adducts pondera-calc reads with the table; the module refuses the
    others with pondera-calc's reason."""
    readable = []
    for adduct in ADDUCTS:
        printed = run_calc(calc, "--table", table.path, "--mz", adduct)
        if printed.returncode != 2:
            readable.append(adduct)
            continue
        with pytest.raises(ValueError) as caught:
            pondera.Result.mz(_any_molar_mass(table), adduct)
        assert printed.stderr.decode().startswith(f"pondera-calc: --mz: {caught.value}\n"), adduct
    return readable


def _any_molar_mass(table):
    return next(r for r in map(table.evaluate, (row.symbol for row in table.rows)) if r.ok)


def _calc_records(calc, table_path, formulas_path, adducts):
    options = ["--masses", "--uncertainty", *BENCH]
    for adduct in adducts:
        options += ["--mz", adduct]
    printed = run_calc(
        calc, "--table", str(table_path), "--json", *options, stdin=formulas_path.read_bytes()
    )
    assert printed.returncode in (0, 1), printed.stderr.decode()
    # Numbers as the digits written: --value's text is compared as text.
    return [json.loads(line, parse_float=str, parse_int=str) for line in printed.stdout.splitlines()]


def _same_number(text, written):
    return decimal.Decimal(text) == decimal.Decimal(written)


def _or_none(call):
    """What call() gives, or None where it raises for want of a number."""
    try:
        return call()
    except (ValueError, OverflowError):
        return None


def _amount(written):
    return None if written is None else (decimal.Decimal(written["value"]), written["unit"])


def _check_masses_and_bench(result, record, adducts, what):
    masses = record["masses"]
    if not result.ok:
        assert masses is None and result.monoisotopic_mass is None, what
        assert record["mass_to_weigh"] is None and record["uncertainty"] is None, what
        return
    numbers = (masses["monoisotopic"], masses["nominal"], masses["most_abundant"])
    ours = (result.monoisotopic_mass, result.nominal_mass, result.most_abundant_mass)
    assert ours == tuple(None if n is None else decimal.Decimal(n) for n in numbers), what
    assert result.masses_reason == masses["reason"], what
    for adduct, written in zip(adducts, record["mz"], strict=True):
        mz = _or_none(lambda: result.mz(None if adduct == "charge" else adduct))
        assert mz == (None if written["mz"] is None else decimal.Decimal(written["mz"])), what
    # Unknown is null in JSON.
    text = _or_none(lambda: result.uncertainty_text)
    assert (None if text == "unknown" else text and decimal.Decimal(text)) == (
        record["uncertainty"] and decimal.Decimal(record["uncertainty"])
    ), what
    weigh = _or_none(lambda: result.mass_to_weigh("0.1 M", "250 mL", purity="98 %"))
    assert (weigh and weigh[:2]) == _amount(record["mass_to_weigh"]), what
    made = _or_none(lambda: result.concentration_made("1.5 g", "250 mL", purity="98 %"))
    assert (made and made[:2]) == _amount(record["concentration"]), what


@pytest.mark.parametrize("table_name", ["periodic", "table1", "table2", "table3"])
def test_every_formula_shows_pondera_calc_digits(corpus, calc, table_name):
    refused = _refusal(calc, corpus / f"{table_name}.txt")
    if refused is not None:
        # A generated table may hold a weight that no table takes.
        with pytest.raises(pondera.TableError) as caught:
            pondera.Table(corpus / f"{table_name}.txt")
        assert "pondera-calc: " + str(caught.value) + "\n" == refused
        return
    table = pondera.Table(corpus / f"{table_name}.txt")
    adducts = _readable_adducts(calc, table)
    assert "charge" in adducts
    records = _calc_records(calc, table.path, corpus / FORMULAS, adducts)
    assert len(records) == len((corpus / FORMULAS).read_bytes().splitlines())
    results = table.evaluate_many(record["formula"] for record in records)
    for record, result in zip(records, results, strict=True):
        what = (table_name, record["formula"])
        assert result.text == record["shown"], what
        assert result.value == record["value"], what
        assert result.reason == record["reason"], what
        assert result.failed_token == (None if record["failed_token"] is None else int(record["failed_token"])), what
        assert list(result.tokens) == record["tokens"], what
        composition = record["composition"] if result.ok else []
        assert len(result.composition) == len(composition), what
        for row, written in zip(result.composition, composition):
            assert (row.symbol, row.name, row.count) == (written["symbol"], written["name"], int(written["count"]))
            assert _same_number(row.mass_text, written["grams_per_mole"]), what
            assert _same_number(row.percent_text, written["percent"]), what
        _check_masses_and_bench(result, record, adducts, what)
    values, ok = table.evaluate_many([record["formula"] for record in records], values=True)
    assert ok.tolist() == [result.ok for result in results]
    assert [float(r.molar_mass) for r in results if r.ok] == values[ok].tolist()


def test_formulas_with_a_molar_mass_too_large_to_store(corpus, calc):
    table = pondera.Table(corpus / "big.txt")
    printed = run_calc(calc, "--table", table.path, "--value", "Bg2", "H", "Sm")
    lines = [line.split("\t") for line in printed.stdout.decode().splitlines()]
    assert [[r.formula, r.text, r.value or ""] for r in table.evaluate_many(["Bg2", "H", "Sm"])] == lines


@pytest.mark.parametrize("table_name", ["refused", "bad"])
def test_tables_that_cannot_be_read_are_refused_as_pondera_calc_refuses_them(corpus, calc, table_name):
    path = corpus / f"{table_name}.txt"
    printed = run_calc(calc, "--table", str(path), "--list")
    assert printed.returncode == 2
    with pytest.raises(pondera.TableError) as caught:
        pondera.Table(path)
    assert "pondera-calc: " + str(caught.value) + "\n" == printed.stderr.decode()
