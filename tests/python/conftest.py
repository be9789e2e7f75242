import os
import pathlib
import signal
import struct

import pytest

TERMINATOR = b"\xc1"


@pytest.fixture(autouse=True, scope="session")
def ctrl_c_raises():
    """Ctrl-C raises KeyboardInterrupt, as in an interpreter started from a terminal. A process
    started in the background by a script inherits SIGINT ignored, and Python then keeps it
    ignored: the tests of Ctrl-C would wait for an interrupt that never comes."""
    before = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, before)


def binary(prefix: bytes, time_ms: int, *values: int) -> bytes:
    """A binary sample record: prefix, big-endian time and values, terminator."""
    return prefix + struct.pack(">I", time_ms) + struct.pack(f">{len(values)}h", *values) + TERMINATOR


@pytest.fixture
def built_tool():
    """Paths of the built programs the tests run, from the ctest environment."""

    def tool(name: str) -> str:
        path = os.environ.get(name)
        if not path:
            pytest.skip(f"{name} is set by ctest")
        return path

    return tool


@pytest.fixture
def source_dir() -> pathlib.Path:
    return pathlib.Path(os.environ.get("TAVIK_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
