# SPDX-License-Identifier: GPL-3.0-or-later
# The module's digits against pondera-calc's over the corpus the cross
# builds are checked with (scripts/calc-corpus.py writes it): every formula
# on the shipped and on generated tables, with the g/mol text, the --value
# text, the reason, the tokens and the composition; and the tables that
# cannot be read, refused with pondera-calc's message.
import decimal
import json
import pathlib
import subprocess
import sys

import pytest

import pondera
from conftest import run_calc


@pytest.fixture(scope="module")
def corpus(tmp_path_factory, source_dir) -> pathlib.Path:
    folder = tmp_path_factory.mktemp("corpus") / "cross-corpus"
    subprocess.run([sys.executable, str(source_dir / "scripts" / "calc-corpus.py"), "make", str(folder)], check=True)
    # The module takes text: the lines with bytes that are not UTF-8 are
    # pondera-calc's alone.
    lines = [line for line in (folder / "periodic.formulas.txt").read_bytes().splitlines(keepends=True) if _utf8(line)]
    assert len(lines) > 3000
    (folder / FORMULAS).write_bytes(b"".join(lines))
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


def _calc_records(calc, table_path, formulas_path):
    printed = run_calc(calc, "--table", str(table_path), "--json", stdin=formulas_path.read_bytes())
    assert printed.returncode in (0, 1), printed.stderr.decode()
    # Numbers as the digits written: --value's text is compared as text.
    return [json.loads(line, parse_float=str, parse_int=str) for line in printed.stdout.splitlines()]


def _same_number(text, written):
    return decimal.Decimal(text) == decimal.Decimal(written)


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
    records = _calc_records(calc, table.path, corpus / FORMULAS)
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
