# SPDX-License-Identifier: GPL-3.0-or-later
# Python threads on one table: they get the results one thread gets, and
# the engine's work lets the interpreter run other threads meanwhile.
import threading
import time

import pytest

import pondera

FORMULAS = ["H2O", "CuSO4.5H2O", "Fe3+", "K4[Fe(CN)6]", "SO4^2-", "", "Hex", "C6H12O6", "(C2H4)999"]


def test_threads_on_one_table_get_the_results_of_one(table):
    batch = FORMULAS * 2000
    expected = table.evaluate_many(batch)
    expected_values, expected_ok = table.evaluate_many(batch, values=True)
    failures = []

    def work(index):
        try:
            for _ in range(3):
                if index % 3 == 0:
                    assert table.evaluate_many(batch) == expected
                elif index % 3 == 1:
                    values, ok = table.evaluate_many(batch, values=True)
                    assert ok.tolist() == expected_ok.tolist()
                    assert values[ok].tolist() == expected_values[expected_ok].tolist()
                else:
                    assert [table.evaluate(f) for f in FORMULAS] == expected[: len(FORMULAS)]
                    assert [r.composition for r in expected[:9]] == [
                        table.evaluate(f).composition for f in FORMULAS
                    ]
        except BaseException as error:  # noqa: BLE001 - reported by the main thread
            failures.append(error)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not failures, failures


# A formula long enough that evaluating it takes a while: 14 MB.
LONG = "C6H12O6" * 2_000_000

# Each one call into the engine.
CALLS = {
    "evaluate_many": lambda table, result: table.evaluate_many([LONG] * 4),
    "evaluate_many values": lambda table, result: table.evaluate_many([LONG] * 4, values=True),
    "evaluate": lambda table, result: table.evaluate(LONG),
    "molar_mass": lambda table, result: table.molar_mass(LONG),
    "checklist": lambda table, result: result.checklist,
}


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
def test_engine_runs_without_the_interpreter_lock(table, call):
    # While one thread is inside the engine, another keeps running Python
    # code. Were the lock held, the other thread could run only at the two
    # ends of the call, never in its middle half.
    result = table.evaluate(LONG)
    span = {}

    def work():
        span["start"] = time.perf_counter()
        call(table, result)
        span["end"] = time.perf_counter()

    worker = threading.Thread(target=work)
    seen = []
    worker.start()
    while worker.is_alive():
        seen.append(time.perf_counter())
    worker.join()
    quarter = (span["end"] - span["start"]) / 4
    middle = [t for t in seen if span["start"] + quarter < t < span["end"] - quarter]
    assert len(middle) > 100, (len(seen), span)
