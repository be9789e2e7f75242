"""Tavik device logs as analysis-ready tables.

A device log interleaves several record kinds. ``tavik.read`` gives each kind a table of its
own: a numpy structured array with the columns ``time_ms`` (uint32, milliseconds), ``channel``
(uint8, for ``adin`` and ``rdio`` only) and the value columns (int16), named as the Vantrel
header names them:

=========  ==========================================
table      value columns
=========  ==========================================
sens       ax ay az (acceleration)
gys        gx gy gz (angular rate)
ags        ax ay az gx gy gz
mcts       mx my mz (magnetic field)
agmcts     ax ay az gx gy gz mx my mz
adin       AD (analog input, with channel)
rdio       DI (digital input, with channel)
temp       TEMP (temperature)
=========  ==========================================

A binary record and its text twin go to the same table (``senb`` and ``sens`` lines both to
``sens``). Example::

    import tavik
    log = tavik.read("examples/sample.log")
    print(log.status, log.records, list(log.tables))
    acc = log.tables["sens"]
    print(acc["time_ms"][:5], acc["ax"][:5])
"""

from __future__ import annotations

import os
from dataclasses import dataclass, field
from typing import TYPE_CHECKING, BinaryIO, Union

import numpy

from . import _core

if TYPE_CHECKING:  # pandas is optional
    import pandas

__all__ = ["Log", "read", "TABLE_COLUMNS"]

#: Every table that a log can have, in order, with its column names.
TABLE_COLUMNS: dict[str, tuple[str, ...]] = {
    name: tuple(columns) for name, columns in _core.TABLE_COLUMNS
}

Source = Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray, memoryview, BinaryIO]


@dataclass
class Log:
    """A decoded device log.

    Attributes:
        tables: for each record kind that occurs, in the order of ``TABLE_COLUMNS``, a numpy
            structured array of its records in log order.
        status: what a conversion of the log would report: ``"Converted"``,
            ``"ConvertedWithSkips"`` (some records or bytes were damaged and skipped) or
            ``"NothingConverted"`` (no sample record at all).
        records: the number of sample records, all tables together.
        skipped_records: damaged sample records that were skipped.
        skipped_bytes: bytes that were skipped (noise, damaged records, an unfinished end).
    """

    tables: dict[str, numpy.ndarray] = field(default_factory=dict)
    status: str = "NothingConverted"
    records: int = 0
    skipped_records: int = 0
    skipped_bytes: int = 0

    def to_pandas(self) -> dict[str, "pandas.DataFrame"]:
        """Returns each table as a pandas DataFrame with the same columns.

        Raises ImportError when pandas is not installed.
        """
        try:
            import pandas
        except ImportError as error:
            raise ImportError(
                "Log.to_pandas needs pandas, which is not installed "
                "(on Debian: apt-get install python3-pandas)"
            ) from error
        return {name: pandas.DataFrame(table) for name, table in self.tables.items()}


def read(source: Source) -> Log:
    """Reads a device log into one table per record kind.

    Args:
        source: a path (``str`` or ``os.PathLike``); the log itself as ``bytes``,
            ``bytearray`` or ``memoryview``; or a binary file object, read to its end (for
            example ``gzip.open(path)`` or ``open(path, "rb")``).

    Returns:
        A ``Log``. Damaged data never raises: it shows in ``skipped_records``,
        ``skipped_bytes`` and ``status``.

    Raises:
        OSError: the file cannot be opened or read; the subclass follows the cause (for
            example FileNotFoundError, PermissionError, IsADirectoryError), with ``errno``
            and ``filename`` set. A file object's own errors pass through unchanged.
        TypeError: source is none of the above, or a file object opened in text mode.
        KeyboardInterrupt: Ctrl-C while reading; the interpreter's lock is released while
            bytes are decoded, so other threads run meanwhile.
    """
    if isinstance(source, (bytes, bytearray, memoryview)):
        result = _core.read_buffer(source)
    elif isinstance(source, (str, os.PathLike)):
        result = _core.read_path(os.fsencode(source), source)
    elif hasattr(source, "readinto") or hasattr(source, "read"):
        result = _core.read_stream(source)
    else:
        raise TypeError(
            "tavik.read: source must be a path, bytes or a binary file object, not "
            + type(source).__name__
        )
    tables, records, skipped_records, skipped_bytes, status = result
    return Log(tables, status, records, skipped_records, skipped_bytes)
