# SPDX-License-Identifier: GPL-3.0-or-later
"""The pondera module's speed, beside the most used Python peer in one run.

Run with the package on the path (scripts/bench.sh runs it on the release
build):

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py

It times, each the best of a few runs, on ten formulas a user types, in
turn:
  - Table.evaluate_many over a batch (1,000,000 formulas by default), with
    values=True (a numpy array and a mask) and as a list of results;
  - the same batch split among threads, evaluate_many with values=True in
    each, on one table;
  - pondera.molar_mass and pondera.evaluate, one call a formula;
  - periodictable.formula(text).mass, the peer's one call a formula, on the
    same formulas (fewer of them: it is much slower), a formula it cannot
    read counted with the time it took to refuse it.
Then it says, formula by formula, where the peer's molar mass differs from
pondera's by more than the 0.005 g/mol that two decimals show.
"""

import argparse
import decimal
import os
import sys
import threading
import time

import pondera

# The ten formulas of scripts/bench.sh's pondera-calc runs, from water to a
# hydrated salt.
FORMULAS = (
    "H2O NaCl CuSO4.5H2O C6H12O6 Ca(OH)2 K4[Fe(CN)6] CH3COOH Mg(NO3)2.6H2O C2H5OH Fe2(SO4)3"
).split()

# Two decimals tell molar masses apart down to this, in g/mol.
SHOWN_STEP = 0.005


def best_of(runs, work):
    """The shortest of `runs` runs of work(), in seconds."""
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        work()
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    return best


def per_call(runs, count, call):
    """The best time in seconds of one call(formula), over `count` calls."""
    batch = [FORMULAS[i % len(FORMULAS)] for i in range(count)]

    def work():
        for formula in batch:
            call(formula)

    return best_of(runs, work) / count


def peer_mass(formula_of, text):
    try:
        return formula_of(text).mass
    except Exception:  # noqa: BLE001 - a formula the peer cannot read
        return None


def report_rate(what, count, seconds, target=""):
    print(f"{what:<44} {count / seconds / 1e6:10.2f} M formulas/s{target}")


def report_call(what, seconds, target=""):
    print(f"{what:<44} {seconds * 1e9:10.0f} ns per formula{target}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--formulas", type=int, default=1_000_000, help="the batch's size")
    parser.add_argument("--calls", type=int, default=200_000, help="one-formula calls timed")
    parser.add_argument(
        "--peer-calls", type=int, default=20_000, help="the peer's one-formula calls timed"
    )
    parser.add_argument("--runs", type=int, default=5, help="runs of each figure; the best counts")
    parser.add_argument("--threads", type=int, default=min(4, os.cpu_count() or 1))
    options = parser.parse_args()

    try:
        import periodictable
    except ImportError:
        sys.exit("python_bench: the peer is missing: install Debian's python3-periodictable")

    table = pondera.Table()
    batch = [FORMULAS[i % len(FORMULAS)] for i in range(options.formulas)]
    runs = options.runs
    print(
        f"== the pondera module on {len(batch)} formulas, beside periodictable "
        f"{periodictable.__version__}, best of {runs} runs"
    )

    seconds = best_of(runs, lambda: table.evaluate_many(batch, values=True))
    report_rate("Table.evaluate_many(values=True)", len(batch), seconds, "  (target: 1 M/s)")
    seconds = best_of(runs, lambda: table.evaluate_many(batch))
    report_rate("Table.evaluate_many, a list of results", len(batch), seconds)

    # Each thread takes an equal share of the batch.
    shares = [batch[i :: options.threads] for i in range(options.threads)]

    def in_threads():
        threads = [
            threading.Thread(target=table.evaluate_many, args=(share,), kwargs={"values": True})
            for share in shares
        ]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    seconds = best_of(runs, in_threads)
    report_rate(f"the same in {options.threads} threads, one table", len(batch), seconds)

    seconds = per_call(runs, options.calls, pondera.molar_mass)
    report_call("pondera.molar_mass", seconds, "  (target: under 2000 ns)")
    report_call("pondera.evaluate", per_call(runs, options.calls, pondera.evaluate))
    peer_seconds = per_call(runs, options.peer_calls, lambda text: peer_mass(periodictable.formula, text))
    report_call("periodictable.formula(text).mass", peer_seconds)
    print(f"{'periodictable over pondera.molar_mass':<44} {peer_seconds / seconds:10.0f} times the time")

    print("== where the peer's molar mass differs from pondera's by more than two decimals show")
    differ = 0
    for formula in FORMULAS:
        mass = pondera.molar_mass(formula)
        peer = peer_mass(periodictable.formula, formula)
        if peer is None:
            differ += 1
            print(f"  {formula:<16} pondera {mass:.2f}, the peer cannot read it")
        elif abs(decimal.Decimal(peer) - mass) > decimal.Decimal(SHOWN_STEP):
            differ += 1
            print(f"  {formula:<16} pondera {mass:.2f}, the peer {peer:.2f}")
    print(f"  {differ} of {len(FORMULAS)} formulas")


if __name__ == "__main__":
    main()
