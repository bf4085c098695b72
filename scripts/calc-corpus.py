#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The generated corpus that builds of pondera-calc are compared over.

    calc-corpus.py make DIR [--seed N] [--tables N] [--lines N] [--quantities N]
    calc-corpus.py run DIR NAME [--jobs N] [--known-to CALC]... [--windows-paths] -- COMMAND...
    calc-corpus.py compare DIR REFERENCE OTHER [--mended]

make writes the corpus into DIR, the same bytes for the same seed and sizes:
the shipped table (also in a folder named 化学, outside ASCII and outside
any one code page, and once with a weight too large to take), generated tables (every weight replaced, or a quarter of
them, with long and odd decimals, tiny and huge magnitudes, a few that
overflow or are not numbers at all), files of random formulas (the notations
chemists write, scrambled ones, some lines ending in CR LF), quantity texts,
and DIR/cases.json: each run's arguments and standard input.

run runs every case with COMMAND in DIR and leaves its standard output,
standard error and exit status in DIR/results/NAME/<case>.out, .err and
.status. --known-to leaves out the cases with an option that CALC's --help
does not name (for builds older than an option); --windows-paths spells the
paths a Windows build prints (Z:\\work\\...) the native way.

compare tells, case by case, whether two runs printed the same bytes and
ended with the same status. --mended counts apart the cases where the
reference aborted with "Floating point overflow" and the other finished (the
shortest writer's mended crash). Exit status 1 when a case differs.
"""

import argparse
import concurrent.futures
import difflib
import json
import os
import random
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHIPPED = os.path.join(ROOT, "data", "periodic.txt")
ISOTOPES = os.path.join(ROOT, "data", "isotopes.txt")

# Formulas picked by hand: the usual ones, and the edges of the reader.
FIXED_FORMULAS = [
    "H2O", "CuSO4.5H2O", "NaCl", "Ca(OH)2", "2H2O", "((H)2)3", "H2O)", "(((", ".", "..H", "H.", "H0",
    "H00000000001", "C6H12O6", "Uuo", "Xx", "hE", "H 2 O", "K4[Fe(CN)6]", "", "C99999999999",
    "(C2H4)999999", "CuSO4·5H2O", "H₂O", "SO₄²⁻", "SO4^2-", "SO4{2-}", "Fe3+", "Fe^3+", "[Fe(CN)6]-",
    "Na+", "Fe+++", "CaSO4.0.5H2O", "2CaSO4.H2O", "3CdSO4·8H2O", " 2 H2O ", "CuSO4 . 5H2O", "H 2O",
    "Hex", "CaOH)2", "5", "Cr4{Ar22Sm{Ce1Kr₈₈}41777}01705Mo95Hg*Lu57SmAc24Cd71",
    "C1000", "C99999H99999", "C257H383N65O77S6", "Me2O", "D2O", "Tc2O7", "2Na+.3SO4^2-",
]
DOTS = [".", "*", "·", "⋅", "•", "∙"]
SUBSCRIPTS = str.maketrans("0123456789", "₀₁₂₃₄₅₆₇₈₉")
SUPERSCRIPTS = str.maketrans("0123456789+-", "⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻")
# A byte that is not UTF-8 (written out through surrogateescape).
BAD_BYTE = "\udcff"
# Weights that sit on the edges of what a table takes.
ODD_WEIGHTS = ["1E39", "1,5", "abc", "-0", "1E38", "3.4E38", "1E-39",
               "0.0000000000000000000000000000000000000001"]


class Generator:
    def __init__(self, seed, symbols):
        self.rng = random.Random(seed)
        self.symbols = symbols

    def digits(self, n):
        return "".join(self.rng.choice("0123456789") for _ in range(n))

    # The kinds of number_text that every table takes.
    PLAIN_KINDS = (0, 1, 2, 3, 5, 10, 12, 13, 14)

    def number_text(self, kind=None):
        """A weight or quantity text: mostly plain decimals, with the edges of
        the format and of the number type among them."""
        rng, digits = self.rng, self.digits
        if kind is None:
            kind = rng.randrange(15)
        if kind < 4:
            d = digits(rng.randint(1, 8))
            p = rng.randint(0, len(d))
            return d[:p] + "." + d[p:] if rng.random() < 0.8 else d
        if kind == 4:
            return digits(rng.randint(1, 6)) + "." + digits(rng.randint(0, 6)) + rng.choice("eE") + \
                rng.choice(["", "+", "-"]) + str(rng.randint(0, 45))
        if kind == 5:
            return digits(rng.randint(20, 60))[:1].replace("0", "1") + "." + digits(rng.randint(20, 60))
        if kind == 6:
            return rng.choice(["1.5e38", "1.6e38", "1.7e38", "1.7014118346e38", "1.70141183460469e38",
                               "1.7014118346046923e38", "9.99e37", "1e38", "1E38", "-1.65e38"])
        if kind == 7:
            return rng.choice(["3e-39", "2.9387358770557e-39", "1e-40", "5e-39", "1e-38", "1E-300"])
        if kind == 8:
            return rng.choice(["-2.5", "-0", "0", ".", "-.", "0.0", "+7", " 12.5", "00012.011"])
        if kind == 9:
            return rng.choice(["1,5", "abc", "1.2.3", "1e", "0x10", "inf", "nan", "1 5", "--1", "1e+"])
        if kind == 10:
            return "0." + "0" * rng.randint(0, 12) + digits(rng.randint(1, 8))
        if kind == 11:
            return digits(rng.randint(1, 3)) + "e" + str(rng.randint(-5000, 5000))
        if kind == 12:
            return str(rng.randint(1, 999999999)) + "." + digits(rng.randint(0, 3))
        if kind == 13:
            # Up to 25 digits, a point anywhere, sometimes an exponent.
            s = digits(1 + rng.randrange(25 if rng.randrange(4) == 0 else 6))
            if rng.randrange(3) > 0:
                p = rng.randint(0, len(s))
                s = s[:p] + "." + s[p:]
            return s + rng.choice(["", "", "", "", "E" + str(rng.randint(-40, 9)), "e-" + str(rng.randrange(45))])
        return "1." + "0" * rng.randint(15, 30) + "1"

    def quantity(self):
        """A quantity text, three in four of them ones the fields take."""
        return self.number_text(self.rng.choice(self.PLAIN_KINDS) if self.rng.randrange(4) else None)

    def count(self):
        return self.rng.choice(["", "", str(self.rng.randint(1, 12)), str(self.rng.randint(1, 99999))])

    def charge(self):
        n = self.rng.choice(["", "2", "3"])
        sign = self.rng.choice("+-")
        return self.rng.choice([sign, sign * 3, "^" + n + sign, "{" + n + sign + "}",
                                (n + sign).translate(SUPERSCRIPTS)])

    def chemical_formula(self):
        """A formula as a chemist might write it, with a slip now and then."""
        rng, parts = self.rng, []
        if rng.randrange(8) == 0:
            parts.append(str(rng.randint(2, 12)) + rng.choice(["", " "]))
        for _ in range(rng.randint(1, 6)):
            k = rng.randrange(22)
            if k < 12:
                parts.append(rng.choice(self.symbols) + self.count())
            elif k < 15:
                inner = "".join(rng.choice(self.symbols[:30]) + rng.choice(["", "2", "3"])
                                for _ in range(rng.randint(1, 3)))
                o, c = rng.choice(["()", "[]", "{}", "()"])
                parts.append(o + inner + c + rng.choice(["", "2", "3", str(rng.randint(1, 300))]))
            elif k < 17:
                parts.append(rng.choice(DOTS) + rng.choice(["", "5", "2", "10"]) + "H2O")
            elif k < 19:
                parts.append(self.charge())
            else:
                parts.append(rng.choice(["x", "(", ")", "..", "2", " ", "Q", "h2o", "[", "]", "1e5", "-",
                                         "\u00a0", "é", "\x7f", BAD_BYTE]))
        text = "".join(parts)
        return text.translate(SUBSCRIPTS) if rng.randrange(6) == 0 else text

    def scrambled_formula(self):
        """Symbols, numbers, brackets and dots in any order."""
        rng, text = self.rng, ""
        for _ in range(rng.randrange(30) if rng.randrange(4) == 0 else 1 + rng.randrange(8)):
            k = rng.randrange(20)
            if k < 9:
                text += rng.choice(self.symbols)
            elif k < 13:
                text += str(1 + rng.randrange(999999 if rng.randrange(5) == 0 else 9))
            elif k < 15:
                text += "("
            elif k < 17:
                text += ")"
            elif k == 17:
                text += "."
            elif k == 18:
                text += rng.choice(" x+-,;0q#\t")
            else:
                text += self.digits(1 + rng.randrange(25))
        return text

    def formula(self):
        return self.chemical_formula() if self.rng.randrange(2) else self.scrambled_formula()

    def argument(self):
        # Arguments keep to what every command line passes through unchanged.
        return re.sub("[\t#;\u00a0é\x7f" + BAD_BYTE + "]", "", self.formula())

    def formula_lines(self, n, fixed=()):
        lines = list(fixed)
        for _ in range(n):
            f = self.formula()
            # Some lines end in CR LF, as a file from Windows does.
            lines.append(f + "\r" if self.rng.randrange(10) == 0 else f)
        return "".join(line + "\n" for line in lines)

    def table(self, rows, every_row):
        """The shipped rows with generated weights: all of them, or about a
        quarter. One table in three has a weight at the edges of the format
        or of the number type, which it may or may not take."""
        rng, out = self.rng, []
        edge = rng.randrange(len(rows)) if rng.randrange(3) == 0 else -1
        for i, row in enumerate(rows):
            symbol, rest = row[:3], row[3:]
            weight, space, name = rest.partition(" ")
            if i == edge:
                weight = rng.choice(ODD_WEIGHTS + [self.number_text(k).strip() for k in (6, 7, 8, 9, 11)])
            elif every_row or rng.random() < 0.25:
                weight = self.number_text(rng.choice(self.PLAIN_KINDS))
            out.append(symbol + weight.replace(" ", "") + space + name)
        return "".join(row + "\r\n" for row in out)


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", "surrogateescape"))


def make(args):
    corpus = args.dir
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(os.path.join(corpus, "化学"))
    with open(SHIPPED, "rb") as f:
        shipped = f.read()
    rows = [r.decode("latin-1") for r in shipped.split(b"\r\n") if r.strip()]
    symbols = [r[:2].strip() for r in rows if r[:2].strip()]
    gen = Generator(args.seed, symbols)
    for folder in ("", "化学"):
        with open(os.path.join(corpus, folder, "periodic.txt"), "wb") as f:
            f.write(shipped)
    write(os.path.join(corpus, "bad.txt"), "H  1 Hydrogen\r\nO  1,6 Oxygen\r\nC  12 Carbon\r\n")
    write(os.path.join(corpus, "big.txt"), "Bg 1E38 Big\r\nH  1 Hydrogen\r\nSm 1E-38 Small\r\n")
    # The shipped table with one weight too large for the number type, at a
    # row of the generator's choosing: a table that no build takes.
    refused = list(rows)
    at = gen.rng.randrange(len(rows))
    _, space, name = rows[at][3:].partition(" ")
    refused[at] = rows[at][:3] + "1E39" + space + name
    write(os.path.join(corpus, "refused.txt"), "".join(row + "\r\n" for row in refused))

    cases = []

    def case(name, stdin, arguments, options, formulas):
        cases.append({"name": name, "stdin": stdin, "args": arguments, "options": options,
                      "formulas": formulas})

    tables = ["periodic.txt"]
    for t in range(1, args.tables + 1):
        tables.append("table%d.txt" % t)
        write(os.path.join(corpus, tables[-1]), gen.table(rows, every_row=t % 2 == 1))
    for t, table in enumerate(tables):
        stem = table[:-4]
        formulas = "%s.formulas.txt" % stem
        write(os.path.join(corpus, formulas), gen.formula_lines(args.lines, FIXED_FORMULAS if t == 0 else ()))
        n = args.lines + (len(FIXED_FORMULAS) if t == 0 else 0)
        base = ["--table", table]
        case(stem + ".list", "/dev/null", base + ["--list"], ["--list"], 0)
        case(stem + ".plain", formulas, base, [], n)
        case(stem + ".tokens-checklist", formulas, base + ["--tokens", "--checklist"],
             ["--tokens", "--checklist"], n)
        case(stem + ".value-composition", formulas, base + ["--value", "--composition"],
             ["--value", "--composition"], n)
        quantities = ["--grams", gen.quantity(), "--moles", gen.quantity()]
        case(stem + ".json", formulas, base + ["--json"] + quantities, ["--json", "--grams", "--moles"], n)
        arguments = [gen.argument() for _ in range(30)]
        case(stem + ".arguments", "/dev/null", base + ["--tokens", "--checklist", "--"] + arguments,
             ["--tokens", "--checklist"], len(arguments))

    # The exact masses and m/z of the shipped table's formulas, from the
    # isotopes.txt beside it. (Only a native build has the isotope pattern.)
    shutil.copy(ISOTOPES, os.path.join(corpus, "isotopes.txt"))
    n = args.lines + len(FIXED_FORMULAS)
    case("masses", "periodic.formulas.txt",
         ["--table", "periodic.txt", "--masses", "--mz", "[M+H]+", "--mz", "[M-H]-", "--mz", "charge"],
         ["--masses", "--mz"], n)
    # --masses alone, with --value, and on a table of generated weights: the
    # runs whose atoms are counted as each formula is read.
    case("masses-only", "periodic.formulas.txt", ["--table", "periodic.txt", "--masses"], ["--masses"], n)
    if args.tables >= 1:
        case("masses-value", "table1.formulas.txt", ["--table", "table1.txt", "--masses", "--value"],
             ["--masses", "--value"], args.lines)
    case("masses-json", "periodic.formulas.txt",
         ["--table", "periodic.txt", "--json", "--masses", "--mz", "[2M+Na]+"], ["--json", "--masses", "--mz"], n)

    # Quantity texts for --grams and --moles, on a short file and before
    # formulas given as arguments.
    write(os.path.join(corpus, "short.txt"), gen.formula_lines(80))
    for i in range(1, args.quantities + 1):
        q = gen.quantity()
        case("grams-moles.%d" % i, "short.txt", ["--table", "table1.txt", "--grams", q, "--moles", q],
             ["--grams", "--moles"], 80)
        options = gen.rng.choice([["--grams"], ["--moles"], ["--grams", "--moles"]])
        quantities = [x for option in options for x in (option, gen.quantity())]
        arguments = [gen.argument() for _ in range(10)]
        case("quantities.%d" % i, "/dev/null", ["--table", "periodic.txt"] + quantities + ["--"] + arguments,
             options, len(arguments))

    case("list-big", "/dev/null", ["--table", "big.txt", "--list"], ["--list"], 0)
    case("big", "/dev/null", ["--table", "big.txt", "Bg2", "H", "Sm"], [], 3)
    case("bad-table", "/dev/null", ["--table", "bad.txt", "H2", "H2O", "C"], [], 3)
    case("refused-table", "/dev/null", ["--table", "refused.txt", "--list"], ["--list"], 0)
    case("missing-table", "/dev/null", ["--table", "missing.txt", "H2O"], [], 1)
    case("which-table", "/dev/null", ["--table", "periodic.txt", "--which-table"], ["--which-table"], 0)
    case("utf8-folder", "/dev/null", ["--table", "化学/periodic.txt", "--tokens", "H2O", "CuSO4.5H2O"],
         ["--tokens"], 2)
    case("utf8-which-table", "/dev/null", ["--table", "化学/periodic.txt", "--which-table"],
         ["--which-table"], 0)
    case("utf8-missing", "/dev/null", ["--table", "化学/missing.txt", "H2O"], [], 1)
    case("unknown-option", "/dev/null", ["--frobnicate", "H2O"], [], 1)
    case("help", "/dev/null", ["--help"], ["--help"], 0)
    with open(os.path.join(corpus, "cases.json"), "w", encoding="utf-8") as f:
        json.dump(cases, f, ensure_ascii=False, indent=0)
    print("corpus: %d runs over %d formulas in %s" % (len(cases), sum(c["formulas"] for c in cases), corpus),
          file=sys.stderr)


def load_cases(corpus):
    with open(os.path.join(corpus, "cases.json"), encoding="utf-8") as f:
        return json.load(f)


# A path as a Windows build prints it, Z:\work\... (its backslashes doubled
# in JSON), spelt the native way.
WINDOWS_PATH = re.compile(rb'Z:((?:\\\\|\\|[^\s"\\:])+)')


def native_paths(data):
    return WINDOWS_PATH.sub(lambda m: re.sub(rb"\\\\|\\", b"/", m.group(1)), data)


def run_case(command, corpus, case, windows_paths):
    stdin = case["stdin"] if case["stdin"] == "/dev/null" else os.path.join(corpus, case["stdin"])
    for _ in range(3):
        with open(stdin, "rb") as f:
            try:
                p = subprocess.run(command + case["args"], stdin=f, capture_output=True, cwd=corpus,
                                   timeout=600)
                status, out, err = p.returncode, p.stdout, p.stderr
            except subprocess.TimeoutExpired as e:
                status, out, err = "timeout", e.stdout or b"", e.stderr or b""
        # wine's own connection to its server can fail under load; that line
        # is wine's, never pondera-calc's, so the case is run again. So is a
        # failure without a word: pondera-calc never fails without saying why
        # on standard error, while wine under load has been seen to end so
        # before starting it.
        if err.startswith(b"wine client error") or b"\nwine client error" in err:
            print("calc-corpus: %s: wine lost its server, running it again" % case["name"], file=sys.stderr)
        elif status != 0 and not out and not err:
            print("calc-corpus: %s: ended with status %s and no output, running it again"
                  % (case["name"], status), file=sys.stderr)
        else:
            break
    if windows_paths:
        out, err = native_paths(out), native_paths(err)
    return status, out, err


def run(args):
    # The cases run in DIR: a path in the command that names a file from
    # here is made absolute first.
    command = [os.path.abspath(w) if os.sep in w and os.path.exists(w) else w for w in args.command]
    if not command:
        sys.exit("calc-corpus run: no command given after --")
    cases = load_cases(args.dir)
    helps = [subprocess.run([calc, "--help"], capture_output=True).stdout for calc in args.known_to]
    cases = [c for c in cases if all(o.encode() in h for o in c["options"] for h in helps)]
    out_dir = os.path.join(args.dir, "results", args.name)
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)

    def one(case):
        status, out, err = run_case(command, args.dir, case, args.windows_paths)
        base = os.path.join(out_dir, case["name"])
        for suffix, data in ((".out", out), (".err", err), (".status", b"%s\n" % str(status).encode())):
            with open(base + suffix, "wb") as f:
                f.write(data)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as executor:
        list(executor.map(one, cases))


def read_result(corpus, name, case):
    base = os.path.join(corpus, "results", name, case)
    try:
        return tuple(open(base + suffix, "rb").read() for suffix in (".status", ".out", ".err"))
    except FileNotFoundError:
        return None


def show_difference(reference, other):
    for what, a, b in zip(("status", "output", "error output"), reference, other):
        if a != b:
            lines = difflib.unified_diff(a.decode("utf-8", "replace").splitlines(),
                                         b.decode("utf-8", "replace").splitlines(), lineterm="", n=0)
            print("  %s:" % what, file=sys.stderr)
            for line in list(lines)[2:12]:
                print("    " + line[:200], file=sys.stderr)
            return


def compare(args):
    verdicts = {"same": [0, 0], "differ": [0, 0], "mended": [0, 0], "left out": [0, 0]}
    shown = 0
    for case in load_cases(args.dir):
        reference = read_result(args.dir, args.reference, case["name"])
        other = read_result(args.dir, args.other, case["name"])
        if reference is None or other is None:
            verdict = "left out"
        elif reference == other:
            verdict = "same"
        elif (args.mended and reference[0].startswith(b"-") and b"Floating point overflow" in reference[2]
              and not other[0].startswith(b"-")):
            verdict = "mended"
        else:
            verdict = "differ"
            if shown < 10:
                shown += 1
                print("%s differs from %s in %s: %s" % (args.other, args.reference, case["name"],
                                                        " ".join(case["args"])[:300]), file=sys.stderr)
                show_difference(reference, other)
        verdicts[verdict][0] += 1
        verdicts[verdict][1] += case["formulas"]
    print("%s against %s: " % (args.other, args.reference) +
          ", ".join("%d runs (%d formulas) %s" % (runs, formulas, verdict)
                    for verdict, (runs, formulas) in verdicts.items() if runs or verdict == "differ"))
    return 1 if verdicts["differ"][0] else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="step", required=True)
    p = sub.add_parser("make")
    p.add_argument("dir")
    p.add_argument("--seed", type=int, default=20261224)
    p.add_argument("--tables", type=int, default=3, help="generated tables (default 3)")
    p.add_argument("--lines", type=int, default=4000, help="formulas a table's file holds (default 4000)")
    p.add_argument("--quantities", type=int, default=12, help="quantity runs of each kind (default 12)")
    p = sub.add_parser("run")
    p.add_argument("dir")
    p.add_argument("name")
    p.add_argument("--jobs", type=int, default=2)
    p.add_argument("--known-to", action="append", default=[], metavar="CALC")
    p.add_argument("--windows-paths", action="store_true")
    p = sub.add_parser("compare")
    p.add_argument("dir")
    p.add_argument("reference")
    p.add_argument("other")
    p.add_argument("--mended", action="store_true")
    # What follows "--" is the command that run starts, options and all.
    argv = sys.argv[1:]
    command = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:len(argv) - len(command) - (1 if "--" in argv else 0)])
    args.command = command
    if args.step == "make":
        make(args)
    elif args.step == "run":
        run(args)
    else:
        return compare(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
