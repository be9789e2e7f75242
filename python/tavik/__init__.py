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
from typing import TYPE_CHECKING, BinaryIO, Callable, Iterable, NamedTuple, Optional, Union

import numpy

from ._version import __version__

try:
    from . import _core
except ImportError:
    # Importing the source folder (python/tavik) finds no compiled part; without this the
    # error would read as a circular import. A compiled part that is there but fails to load
    # keeps its own error.
    if any(name.startswith("_core.") and not name.endswith(".pyi")
           for name in os.listdir(os.path.dirname(__file__))):
        raise
    raise ImportError(
        f"tavik: the compiled part tavik._core is missing next to {os.path.dirname(__file__)}; "
        "import tavik from a build folder (PYTHONPATH=build/python), the installed Debian "
        "package, or a wheel (python3 -m build --no-isolation --wheel), not from the sources"
    ) from None

if TYPE_CHECKING:  # pandas is optional
    import pandas

__all__ = ["__version__", "FileResult", "Log", "Piece", "TABLE_COLUMNS", "convert", "read"]

#: Every table that a log can have, in order, with its column names.
TABLE_COLUMNS: dict[str, tuple[str, ...]] = {
    name: tuple(columns) for name, columns in _core.TABLE_COLUMNS
}

Source = Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray, memoryview, BinaryIO]
PathLike = Union[str, "os.PathLike[str]"]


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
            ) from None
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


class Piece(NamedTuple):
    """One output file of a conversion."""

    path: str
    #: The record kind of the file's rows ("sens", "adin", ...) with per_kind, else None.
    kind: Optional[str]


@dataclass
class FileResult:
    """How the conversion of one source ended, as tavik-convert reports it.

    Attributes:
        source: the source path as given.
        status: ``"Converted"``, ``"ConvertedWithSkips"``, ``"NothingConverted"``, ``"Error"``
            (the source could not be read or an output not written: see ``error``) or
            ``"Cancelled"``.
        records, skipped_records, skipped_bytes: the counts of the conversion.
        destination: the last output's path ("" when none was chosen).
        pieces: every output written, in order.
        error: for status ``"Error"``, the failure as an ``OSError`` of the matching subclass
            (``FileNotFoundError``, ``FileExistsError``, ...) with ``errno`` and ``filename``.
    """

    source: str
    status: str
    records: int
    skipped_records: int
    skipped_bytes: int
    destination: str
    pieces: list[Piece]
    error: Optional[OSError] = None


_FORMATS = ("vantrel", "csv")
_TIMES = ("time", "msec")
_MAX_ROWS = 2**32 - 1


def convert(
    paths: Union[PathLike, Iterable[PathLike]],
    format: str = "vantrel",
    time: str = "time",
    rows: int = 0,
    out: Optional[PathLike] = None,
    per_kind: bool = False,
    progress: Optional[Callable[[int, str, int], object]] = None,
) -> list[FileResult]:
    """Converts device logs into files, as ``tavik-convert`` does, never overwriting a file.

    Args:
        paths: one source path or several.
        format: ``"vantrel"`` (``.dat``) or ``"csv"`` (``.csv``).
        time: the CSV time column: ``"time"`` (time of day, hhmmssmmm) or ``"msec"``
            (milliseconds since 0:00).
        rows: CSV lines per file, 0 for no split; a longer output goes on in numbered pieces.
        out: the folder for every output, created with its parents if missing; None puts each
            output next to its source.
        per_kind: one output per record kind that occurs, ``<stem>_<kind>.csv`` or ``.dat``,
            with a header naming its columns (Vantrel: one file per adin/rdio channel).
        progress: called as ``progress(index, source, percent)`` while each source is read.

    Returns:
        One ``FileResult`` per source, in order. A source that cannot be read, or an output
        that cannot be written, gives status ``"Error"`` and the conversion goes on with the
        next source.

    Raises:
        ValueError: an argument has a wrong value; the message names it.
        OSError: the ``out`` folder cannot be created.
        KeyboardInterrupt: Ctrl-C; the conversion stops after the chunk in hand and what was
            written stays. An exception raised by ``progress`` stops it the same way.
    """
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    sources = [os.fsencode(path) for path in paths]
    if not sources:
        raise ValueError("paths: no source given")
    if format not in _FORMATS:
        raise ValueError(f"format must be 'vantrel' or 'csv', not {format!r}")
    if time not in _TIMES:
        raise ValueError(f"time must be 'time' or 'msec', not {time!r}")
    if isinstance(rows, bool) or not isinstance(rows, int) or not 0 <= rows <= _MAX_ROWS:
        raise ValueError(f"rows must be a whole number from 0 to {_MAX_ROWS}, not {rows!r}")
    if progress is not None and not callable(progress):
        raise ValueError("progress must be callable or None")
    folder = None
    if out is not None:
        folder = os.fsencode(out)
        if not folder:
            raise ValueError("out must name a folder")
        os.makedirs(folder, exist_ok=True)
    report = None
    if progress is not None:
        report = lambda index, source, percent: progress(index, os.fsdecode(source), percent)  # noqa: E731

    results = []
    for source, status, records, skipped_records, skipped_bytes, destination, pieces, kinds, error in _core.convert(
        sources, format == "csv", time == "msec", rows, folder, per_kind, report
    ):
        failure = None
        if error is not None:
            operation, code, path = error
            failure = OSError(code, f"cannot {operation} the file: {os.strerror(code)}", os.fsdecode(path))
        results.append(
            FileResult(
                os.fsdecode(source),
                status,
                records,
                skipped_records,
                skipped_bytes,
                os.fsdecode(destination),
                [Piece(os.fsdecode(path), kinds[i] if kinds else None) for i, path in enumerate(pieces)],
                failure,
            )
        )
    return results
