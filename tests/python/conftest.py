# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the pondera module's tests: the module from the build folder,
# this build's pondera-calc and small tables of one's own.
import os
import pathlib
import subprocess

import pytest

import pondera


def _required(name: str) -> str:
    value = os.environ.get(name)
    if not value:
        # Run through CTest, which sets it; never passed over in silence.
        raise RuntimeError(f"{name} is not set: run the Python tests through ctest")
    return value


@pytest.fixture(scope="session")
def calc() -> str:
    return _required("PONDERA_CALC")


@pytest.fixture(scope="session")
def source_dir() -> pathlib.Path:
    return pathlib.Path(_required("PONDERA_SOURCE_DIR"))


@pytest.fixture(scope="session")
def table() -> pondera.Table:
    return pondera.Table()


def write_table(folder: pathlib.Path, rows: list[str], name: str = "periodic.txt") -> pathlib.Path:
    """A periodic.txt of the given rows, each ended by CR LF as ours are."""
    path = folder / name
    path.write_bytes("".join(row + "\r\n" for row in rows).encode("latin-1"))
    return path


def run_calc(calc: str, *arguments: str, stdin: bytes = b"") -> subprocess.CompletedProcess:
    return subprocess.run([calc, *arguments], input=stdin, capture_output=True, check=False)
