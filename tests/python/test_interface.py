# SPDX-License-Identifier: GPL-3.0-or-later
# What the pondera module offers: results with the window's and
# pondera-calc's texts, exact molar masses, the checklist, tokens and
# composition, exact masses, the uncertainty and the bench's numbers, own
# tables, batches, and results as immutable values.
import ast
import decimal
import pathlib
import pydoc

import numpy
import pytest

import pondera
from conftest import write_table

# formula, g/mol text, --value text, charge, tokens
CASES = [
    pytest.param("H2O", "18.02", "18.01528", 0, "2H O", id="water"),
    pytest.param("H₂O", "18.02", "18.01528", 0, "2H O", id="subscript digits read as counts"),
    pytest.param("CuSO4.5H2O", "249.69", "249.685", 0, "Cu S 4O ( 2H O ) 5", id="crystal water"),
    # 3 x 32.065 is 96.195 and a little more as stored: 96.20, where doubles give 96.19.
    pytest.param("3S", "96.20", "96.1950000001", 0, "( S ) 3", id="stored value rounds half up"),
    pytest.param("SO4^2-", "96.06", "96.0636971599", -2, "S 4O ^2-", id="anion adds electrons"),
    pytest.param("Na+", "22.99", "22.98922070008", 1, "Na ^1+", id="cation"),
    pytest.param("K4[Fe(CN)6]", "368.34", "368.3426", 0, "4K [ Fe ( C N ) 6 ] 1", id="brackets"),
]


@pytest.mark.parametrize("formula, text, value, charge, tokens", CASES)
def test_result_shows_the_texts_of_the_window_and_pondera_calc(table, formula, text, value, charge, tokens):
    result = table.evaluate(formula)
    assert result.ok
    assert result.formula == formula
    assert (result.text, result.value, result.charge) == (text, value, charge)
    assert result.tokens == tuple(tokens.split(" "))
    assert result.reason is None and result.place is None and result.failed_token is None


def test_molar_mass_is_the_stored_value_exactly(table):
    result = table.evaluate("CuSO4.5H2O")
    mass = result.molar_mass
    assert isinstance(mass, decimal.Decimal)
    assert mass == decimal.Decimal("249.6850000000558793544769287109375")
    # A stored value has 40 significant bits: the float holds it exactly, and
    # the decimal is that binary value to its last digit.
    values, ok = table.evaluate_many(["CuSO4.5H2O"], values=True)
    assert ok[0] and decimal.Decimal(float(values[0])) == mass
    assert pondera.molar_mass("CuSO4.5H2O") == mass == table.molar_mass("CuSO4.5H2O")


def test_labelled_atoms_weigh_their_isotopes(table):
    # The isotope table that goes with the element table, for one formula
    # and for many at once.
    assert [table.evaluate(f).text for f in ["CDCl3", "D2O", "[13C]O2"]] == ["120.38", "20.03", "45.00"]
    values, ok = table.evaluate_many(["D2O", "[99C]"], values=True)
    assert list(ok) == [True, False]
    assert decimal.Decimal(float(values[0])) == table.molar_mass("D2O")


# formula, g/mol text, place, failed token
FAILURES = [
    pytest.param("Fe3+", "ERROR!", 4, None, id="sign after digits"),
    pytest.param("Xx", "ERROR!", 1, 1, id="unknown symbol"),
    pytest.param("CaOH)2", "ERROR!", 5, None, id="bracket that does not pair"),
    pytest.param("   ", "ERROR!", None, None, id="blanks only"),
]


@pytest.mark.parametrize("formula, text, place, failed_token", FAILURES)
def test_error_result_says_why_and_where(table, formula, text, place, failed_token):
    result = table.evaluate(formula)
    assert not result.ok and result.text == text
    assert result.reason
    assert (result.place, result.failed_token) == (place, failed_token)
    assert result.molar_mass is None and result.value is None
    assert result.charge is None and result.total is None
    assert result.checklist == () and result.composition == ()


def test_empty_formula_shows_nothing_and_is_no_error(table):
    result = table.evaluate("")
    assert (result.ok, result.text, result.reason, result.molar_mass) == (False, "", None, None)
    assert result.tokens == ()


def test_checklist_and_composition_as_the_window_and_pondera_calc_give_them(table):
    result = table.evaluate("H2O")
    assert result.total == 3
    assert result.checklist == ("Total: 3 atoms/groups", " ", "2 H  ( Hydrogen)", "1 O  ( Oxygen)")
    rows = result.composition
    assert [(r.symbol, r.name, r.count, r.mass_text, r.percent_text) for r in rows] == [
        ("H", "Hydrogen", 2, "2.02", "11.19"),
        ("O", "Oxygen", 1, "16.00", "88.81"),
    ]
    assert all(isinstance(r.mass, decimal.Decimal) for r in rows)
    assert rows[1].mass == decimal.Decimal("15.99940000000060535967350006103515625")
    ion = table.evaluate("SO4^2-")
    assert "Charge: 2-" in ion.checklist
    # A labelled atom's row names its isotope; the rows outlive the
    # evaluation they were made from.
    heavy = table.evaluate_many(["D2O", "[13C]O2"])
    assert [[r.symbol for r in result.composition] for result in heavy] == [["[2H]", "O"], ["[13C]", "O"]]


def test_exact_masses_and_m_over_z(table):
    glucose = table.evaluate("C6H12O6")
    masses = (glucose.monoisotopic_mass, glucose.nominal_mass, glucose.most_abundant_mass)
    assert masses == (decimal.Decimal("180.063388"), 180, decimal.Decimal("180.063388"))
    assert glucose.masses_reason is None
    assert glucose.mz("[M+H]+") == decimal.Decimal("181.070665")
    assert glucose.mz("[M-H]-") == decimal.Decimal("179.056112")
    # Its own charge: the monoisotopic mass with two electrons, over 2.
    assert table.evaluate("SO4^2-").mz() == decimal.Decimal("47.976413")
    # An element with no isotope in nature has no monoisotopic mass.
    technetium = table.evaluate("Tc")
    assert technetium.ok and technetium.monoisotopic_mass is None and technetium.nominal_mass is None
    assert technetium.masses_reason.startswith("Tc has no isotope that occurs in nature")


def test_own_table_takes_the_isotopes_beside_it_else_the_package_s(tmp_path):
    path = write_table(tmp_path, ["H  1.00794 Hydrogen", "O  15.9994 Oxygen"])
    assert pondera.Table(path).evaluate("H2O").monoisotopic_mass == decimal.Decimal("18.010565")
    (tmp_path / "isotopes.txt").write_text("not an isotope\n")
    water = pondera.Table(path).evaluate("H2O")
    assert water.ok and water.monoisotopic_mass is None
    assert water.masses_reason.startswith(f"the isotope table could not be read: {tmp_path / 'isotopes.txt'}:1: ")


def test_uncertainty_from_the_standard_atomic_weights(table):
    glucose = table.evaluate("C6H12O6")
    assert glucose.uncertainty_text == "0.0038"
    assert isinstance(glucose.uncertainty, decimal.Decimal)
    assert abs(glucose.uncertainty - decimal.Decimal("0.00381")) < decimal.Decimal("0.00001")
    assert glucose.uncertainty_reason is None
    technetium = table.evaluate("Tc")
    assert (technetium.uncertainty, technetium.uncertainty_text) == (None, "unknown")
    assert technetium.uncertainty_reason == "Tc has no standard atomic weight"
    assert table.evaluate("Fe3+").uncertainty_text is None


def test_what_to_weigh_and_the_concentration_made(table):
    salt = table.evaluate("NaCl")
    weigh = salt.mass_to_weigh("0.1 M", "250 mL")
    assert weigh == pondera.Amount(decimal.Decimal("1.461"), "g", "1.461 g")
    assert str(weigh) == "1.461 g"
    assert salt.mass_to_weigh("0.1 M", "250 mL", purity="98 %").text == "1.491 g"
    assert salt.mass_to_weigh("10 mg/mL", "5 uL").text == "50.00 µg"
    assert salt.concentration_made("1.5 g", "250 mL").text == "102.7 mM"


def test_results_are_immutable_values(table):
    first = table.evaluate("CuSO4.5H2O")
    again = table.evaluate_many(["CuSO4.5H2O"])[0]
    assert first == again and hash(first) == hash(again)
    assert first != table.evaluate("CuSO4 . 5H2O")  # another formula, the same mass
    assert first != "CuSO4.5H2O"
    assert len({first, again, table.evaluate("H2O")}) == 2
    with pytest.raises(AttributeError):
        first.text = "1.00"
    with pytest.raises(AttributeError):
        first.note = "mine"
    with pytest.raises(TypeError):
        pondera.Result()


def test_results_on_other_tables_compare_by_what_they_show(tmp_path, table):
    own = write_table(tmp_path, ["H  1 Hydrogen", "O  16 Oxygen"])
    assert pondera.Table(own).evaluate("H2O") != table.evaluate("H2O")
    # The same file loaded twice gives equal results, names and all.
    assert pondera.Table().evaluate("CuSO4.5H2O") == pondera.Table(table.path).evaluate("CuSO4.5H2O")


def test_result_prints_as_the_formula_with_its_molar_mass(table):
    assert str(table.evaluate("CuSO4.5H2O")) == "CuSO4.5H2O 249.69 g/mol"
    assert repr(table.evaluate("CuSO4.5H2O")) == "<pondera.Result 'CuSO4.5H2O' 249.69 g/mol>"
    assert str(table.evaluate("Fe3+")) == "Fe3+ ERROR!"
    assert repr(table.evaluate("H2O\n")) == "<pondera.Result 'H2O\\n' ERROR!>"


def test_own_table_from_a_path(tmp_path):
    path = write_table(tmp_path, ["H  1 Hydrogen", "O  16 Oxygen", "Sf 96.07 Sulfate"])
    for given in (path, str(path), bytes(path)):
        own = pondera.Table(given)
        assert own.path == str(path)
        assert len(own) == 143  # the rows after the file's end are empty
        assert own.rows[2] == pondera.TableRow(3, "Sf", decimal.Decimal(own.rows[2].weight), "Sulfate")
        assert own.evaluate("H2O").text == "18.00"
        assert own.evaluate("Na").failed_token == 1
    assert pondera.Table().rows[0].symbol == "H" and len(pondera.Table()) == 143


def test_evaluate_many_takes_any_iterable_of_str(table):
    formulas = ["H2O", "Fe3+", "", "NaCl"]
    expected = [table.evaluate(f) for f in formulas]
    assert table.evaluate_many(formulas) == expected
    assert table.evaluate_many(tuple(formulas)) == expected
    assert table.evaluate_many(f for f in formulas) == expected
    assert table.evaluate_many(numpy.array(formulas)) == expected
    assert table.evaluate_many([]) == []


def test_evaluate_many_values_gives_floats_and_a_mask(table):
    values, ok = table.evaluate_many(["H2O", "Fe3+", "", "NaCl"], values=True)
    assert values.dtype == numpy.float64 and ok.dtype == numpy.bool_
    assert ok.tolist() == [True, False, False, True]
    assert values[0] == float(table.molar_mass("H2O")) and values[3] == float(table.molar_mass("NaCl"))
    assert numpy.isnan(values[1]) and numpy.isnan(values[2])
    with pytest.raises(TypeError):
        table.evaluate_many(["H2O"], True)  # values is a keyword


def test_pandas_column(table):
    import pandas

    frame = pandas.DataFrame({"formula": ["H2O", "CuSO4.5H2O", "Hex"]})
    frame["g/mol"], frame["ok"] = table.evaluate_many(frame["formula"], values=True)
    assert frame["ok"].tolist() == [True, True, False]
    assert frame["g/mol"].round(2).tolist()[:2] == [18.02, 249.69]


def _stub_members(tree: ast.Module) -> dict[str, set[str]]:
    """The names the stub file declares, and the members of each class."""
    names: dict[str, set[str]] = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
        elif isinstance(node, ast.FunctionDef):
            names[node.name] = set()
        elif isinstance(node, ast.AnnAssign):
            names[node.target.id] = set()
    return names


def test_type_stubs_describe_the_module():
    package = pathlib.Path(pondera.__file__).parent
    assert (package / "py.typed").exists()
    stubs = _stub_members(ast.parse((package / "__init__.pyi").read_text()))
    assert set(stubs) == set(pondera.__all__)
    # The compiled classes' public members, each declared.
    for name in ("Result", "Table"):
        public = {m for m in dir(getattr(pondera, name)) if not m.startswith("_")}
        assert public == {m for m in stubs[name] if not m.startswith("_")}, name


def test_help_explains_the_module():
    text = pydoc.render_doc(pondera)
    for words in ("evaluate_many", "molar_mass", "FormulaError", "g/mol field"):
        assert words in text
