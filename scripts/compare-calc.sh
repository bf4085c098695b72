#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs two builds of pondera-calc over one random corpus and compares their
# standard output, standard error and exit code, byte for byte:
#   - random formulas on the shipped table (through standard input);
#   - random tables: the shipped rows with random weight texts, each listed
#     (--list) and used for random formulas, with --tokens and --checklist;
#   - random quantity texts for --grams and --moles.
#
#   scripts/compare-calc.sh OLD_CALC NEW_CALC [SEED]
#
# For example, against a Release build of an older commit:
#   git archive <commit> | tar -x -C /tmp/old && cmake -S /tmp/old -B /tmp/old/build -G Ninja \
#     -DCMAKE_BUILD_TYPE=Release -DPONDERA_BUILD_UI=OFF -DPONDERA_BUILD_TESTS=OFF \
#     && cmake --build /tmp/old/build --target pondera-calc
#   scripts/compare-calc.sh /tmp/old/build/cli/pondera-calc build/release/cli/pondera-calc
#
# A run that the old build aborts with "Floating point overflow" while the
# new one finishes it is counted apart, as the mended crash of the shortest
# writer (--list, --value). Options that only one build knows are left out.
# Exit status: 0 when every case matched, 1 otherwise.
#
#   PONDERA_COMPARE_SCALE  multiplies the corpus size (default 1: about 180,000 cases)
#   PONDERA_COMPARE_JOBS   processes at a time (default 6: the build machines are shared)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { sed -n '2,20p' "$0" >&2; exit 2; }
exec python3 - "$@" <<'PYTHON'
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

old_calc, new_calc = sys.argv[1], sys.argv[2]
seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
scale = float(os.environ.get("PONDERA_COMPARE_SCALE", "1"))
jobs = int(os.environ.get("PONDERA_COMPARE_JOBS", "6"))
rng = random.Random(seed)

with open("data/periodic.txt", "rb") as f:
    rows = f.read().split(b"\r\n")
rows = [r for r in rows if r]
symbols = sorted({r[:2].decode("latin-1").strip() for r in rows if r[:2].strip()})
elements = [s for s in symbols if s[0].isupper() and (len(s) == 1 or s[1].islower())]
groups = [s for s in symbols if s not in elements]


def digits(n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def number_text():
    kind = rng.randrange(14)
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
    return "1." + "0" * rng.randint(15, 30) + "1"


def formula(symbol_pool):
    parts = []
    for _ in range(rng.randint(1, 6)):
        k = rng.randrange(20)
        if k < 12:
            parts.append(rng.choice(symbol_pool) + rng.choice(["", "", str(rng.randint(1, 12)),
                                                                str(rng.randint(1, 99999))]))
        elif k < 15:
            inner = "".join(rng.choice(elements[:30]) + rng.choice(["", "2", "3"]) for _ in range(rng.randint(1, 3)))
            o, c = rng.choice(["()", "[]", "()"])
            parts.append(o + inner + c + rng.choice(["", "2", "3", str(rng.randint(1, 300))]))
        elif k < 17:
            parts.append("." + rng.choice(["", "5", "2", "10"]) + "H2O")
        elif k < 18 and groups:
            parts.append(rng.choice(groups))
        else:
            parts.append(rng.choice(["x", "(", ")", "..", "2", " ", "Q", "h2o", "[", "]", "1e5", "-"]))
    return "".join(parts)


def table():
    out = []
    for r in rows:
        if rng.random() < 0.25 and len(r) > 3:
            text = r.decode("latin-1")
            rest = text[3:]
            space = rest.find(" ")
            name = rest[space:] if space >= 0 else ""
            out.append((text[:3] + number_text().strip().replace(" ", "") + name).encode("latin-1"))
        else:
            out.append(r)
    return b"\r\n".join(out) + b"\r\n"


def helps(binary):
    return subprocess.run([binary, "--help"], capture_output=True).stdout


# Options both builds know, beyond the ones every build has.
extra = [o for o in ["--value", "--composition", "--json"]
         if o.encode() in helps(old_calc) and o.encode() in helps(new_calc)]
work = tempfile.mkdtemp(prefix="pondera-compare-")
runs = []  # (arguments, standard input, cases, kind)
shipped = "data/periodic.txt"
n = int(50000 * scale)
runs.append(([ "--table", shipped], "\n".join(formula(elements) for _ in range(n)) + "\n", n, "formulas"))
for t in range(int(250 * scale)):
    path = os.path.join(work, "table-%d.txt" % t)
    with open(path, "wb") as f:
        f.write(table())
    pool = elements + groups
    runs.append((["--table", path, "--list"], "", 1, "list"))
    runs.append((["--table", path], "\n".join(formula(pool) for _ in range(400)) + "\n", 400, "formulas"))
    runs.append((["--table", path, "--tokens", "--checklist"] + [formula(pool) for _ in range(30)], "", 30,
                 "formulas"))
    for _ in range(4):
        runs.append((["--table", path, "--grams", number_text(), "--moles", number_text()] +
                     [formula(pool) for _ in range(10)], "", 10, "quantities"))
    if extra:
        runs.append((["--table", path] + extra, "\n".join(formula(pool) for _ in range(100)) + "\n", 100,
                     "formulas"))
        runs.append((["--table", path] + [o for o in extra if o != "--json"],
                     "\n".join(formula(pool) for _ in range(100)) + "\n", 100, "formulas"))
for _ in range(int(1500 * scale)):
    options = rng.choice([["--grams", number_text()], ["--moles", number_text()],
                          ["--grams", number_text(), "--moles", number_text()]])
    runs.append((["--table", shipped] + options + ["--"] + [formula(elements) for _ in range(10)], "", 10,
                 "quantities"))


def run(binary, arguments, stdin):
    p = subprocess.run([binary] + arguments, input=stdin.encode("latin-1"), capture_output=True)
    return p.returncode, p.stdout, p.stderr


def compare(item):
    arguments, stdin, cases, kind = item
    old = run(old_calc, arguments, stdin)
    new = run(new_calc, arguments, stdin)
    if old == new:
        return "same", item
    if old[0] < 0 and b"Floating point overflow" in old[2] and new[0] >= 0:
        return "mended", item
    return "differ", item


counts = {"same": 0, "mended": 0, "differ": 0}
cases = {"same": 0, "mended": 0, "differ": 0}
shown = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as executor:
    for verdict, item in executor.map(compare, runs):
        counts[verdict] += 1
        cases[verdict] += item[2]
        if verdict == "differ" and shown < 10:
            shown += 1
            print("differs:", " ".join(item[0])[:300], file=sys.stderr)
total = sum(cases.values())
print("%d cases in %d runs of each build: %d the same, %d differ, %d in %d runs the old build aborted"
      % (total, len(runs), cases["same"], cases["differ"], cases["mended"], counts["mended"]))
print("options beyond the common ones:", " ".join(extra) or "none")
print("kept corpus in", work)
sys.exit(1 if counts["differ"] else 0)
PYTHON
