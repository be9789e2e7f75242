"""Tavik device logs as analysis-ready tables.

A device log interleaves several record kinds. ``tavik.read`` gives each kind a table of its
own: a numpy structured array with the columns

- ``time_ms`` (int64): the running time in milliseconds since 0:00 of the day the log starts.
  It never goes backwards: midnight adds a day, and a stamp that breaks the order of its
  neighbours is placed between them instead of jumping;
- ``stamp_ms`` (uint32): the device's own stamp, milliseconds of the day, as the log has it;
- ``time_mark`` (uint8): ``TIME_OUTLIER`` (1) for a record whose stamp the clock judged an
  outlier, ``TIME_NEW_SEGMENT`` (2) for the first record after the device's clock was set back,
  else 0; no record is ever dropped;
- ``channel`` (uint8, for ``adin`` and ``rdio`` only) and the value columns (int16):

=========  ==========================================
table      value columns
=========  ==========================================
sens       ax ay az (acceleration)
gys        gx gy gz (angular rate)
ags        ax ay az gx gy gz
mcts       mx my mz (magnetic field)
agmcts     ax ay az gx gy gz mx my mz
adin       ad (analog input, with channel)
rdio       di (digital input, with channel)
temp       temp (temperature)
=========  ==========================================

A binary record and its text twin go to the same table (``senb`` and ``sens`` lines both to
``sens``). ``Log.signal`` gathers one quantity from every kind that carries it. Example::

    import tavik
    log = tavik.read("examples/sample.log")
    print(log.status, log.records, list(log.tables))
    acc = log.signal("acceleration")          # sens, ags and agmcts rows, by time
    print(acc["time_ms"][:5], acc["ax"][:5], acc["kind"][:5])
    frames = log.to_pandas()                  # a TimedeltaIndex on the running time
"""

from __future__ import annotations

import bz2
import datetime
import gzip
import io
import lzma
import os
import stat
from dataclasses import dataclass, field
from typing import (
    TYPE_CHECKING,
    Callable,
    Iterable,
    Iterator,
    Literal,
    NamedTuple,
    Optional,
    Protocol,
    Union,
)

import numpy
import numpy.typing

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

__all__ = [
    "Batch",
    "BatchReader",
    "FileResult",
    "Log",
    "Piece",
    "SIGNALS",
    "TABLE_COLUMNS",
    "TIME_NEW_SEGMENT",
    "TIME_OUTLIER",
    "convert",
    "iter_batches",
    "read",
    "read_buffer",
    "to_frame",
]

#: Every table that a log can have, in order, with its column names.
TABLE_COLUMNS: dict[str, tuple[str, ...]] = {
    name: tuple(dtype.names) for name, dtype in _core.TABLE_DTYPES.items()
}

#: ``time_mark`` values: the clock judged the record's stamp an outlier; the record starts a
#: new segment (the device's clock was set back).
TIME_OUTLIER = 1
TIME_NEW_SEGMENT = 2

#: Each signal's value columns; ``Log.signal`` gathers them from every table that has them.
SIGNALS: dict[str, tuple[str, ...]] = {
    "acceleration": ("ax", "ay", "az"),
    "angular_rate": ("gx", "gy", "gz"),
    "magnetic_field": ("mx", "my", "mz"),
    "temperature": ("temp",),
    "analog": ("channel", "ad"),
    "digital": ("channel", "di"),
}

_TIME_COLUMNS = ("time_ms", "stamp_ms", "time_mark")

#: A table: a numpy structured array, one row per record.
Table = numpy.typing.NDArray[numpy.void]


class BinaryReadable(Protocol):
    """What ``tavik.read`` takes as a file object: ``read(size)`` returning bytes (a
    ``readinto`` is used where there is one)."""

    def read(self, size: int = ..., /) -> bytes: ...


PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Source = Union[PathLike, BinaryReadable]
Buffer = Union[bytes, bytearray, memoryview]
Milliseconds = Union[int, datetime.timedelta]
Format = Literal["vantrel", "csv"]
TimeStyle = Literal["time", "msec"]


def _empty_table(name: str) -> Table:
    return numpy.empty(0, dtype=_core.TABLE_DTYPES[name])


class Tables(dict):  # type: ignore[type-arg]
    """The tables of the kinds that occur, in table order. A kind that can occur but did not
    gives an empty table of its columns; a name that is no table raises KeyError listing them."""

    def __missing__(self, name: str) -> Table:
        if name in TABLE_COLUMNS:
            return _empty_table(name)
        raise KeyError(f"{name!r} is no table; the tables are {', '.join(TABLE_COLUMNS)} "
                       f"(this log has {', '.join(self) or 'none'})")


def _signal_table(tables: "dict[str, Table]", name: str) -> Table:
    if name not in SIGNALS:
        raise KeyError(f"{name!r} is no signal; the signals are {', '.join(SIGNALS)}")
    wanted = SIGNALS[name]
    sources = [kind for kind, columns in TABLE_COLUMNS.items() if set(wanted) <= set(columns)]
    first = _core.TABLE_DTYPES[sources[0]]
    names = _TIME_COLUMNS + wanted
    dtype = numpy.dtype([(c, first[c]) for c in names] + [("kind", "U6")])
    parts = [tables[kind] for kind in sources if kind in tables]
    total = sum(len(part) for part in parts)
    gathered = numpy.empty(total, dtype=dtype)
    at = 0
    for kind, part in ((k, tables[k]) for k in sources if k in tables):
        for column in names:
            gathered[column][at : at + len(part)] = part[column]
        gathered["kind"][at : at + len(part)] = kind
        at += len(part)
    # Each kind's rows are in time order already; a stable sort keeps a kind's order within
    # equal times.
    return gathered[numpy.argsort(gathered["time_ms"], kind="stable")]


# pandas indexes time in int64 nanoseconds: some 292 years either way.
_MAX_INDEX_MS = (2**63 - 1) // 1_000_000 - 86_400_000 * 366


def to_frame(table: Table, index: bool = True, date: Optional[datetime.date] = None) -> "pandas.DataFrame":
    """A table as a pandas DataFrame whose columns share the table's memory (no copy).

    Args:
        table: a table of ``Log.tables``, ``Log.signal`` or a batch.
        index: the running time as the index: a TimedeltaIndex, or with ``date`` a
            DatetimeIndex from 0:00 of that date; False keeps ``time_ms`` as a column.
        date: the day the log starts.

    Raises ImportError when pandas is not installed.
    """
    try:
        import pandas
    except ImportError as error:
        raise ImportError(
            "tavik needs pandas for DataFrames, which is not installed "
            "(on Debian: apt-get install python3-pandas)"
        ) from error
    if date is not None and not index:
        raise ValueError("date needs index=True")
    columns = [name for name in table.dtype.names if not (index and name == "time_ms")]
    frame_index = None
    if index:
        # Made here in one pass: pandas' own conversion of a strided column is ten times slower.
        ms = table["time_ms"]
        if len(ms) and max(abs(int(ms.max())), abs(int(ms.min()))) > _MAX_INDEX_MS:
            raise OverflowError("the running time spans more than pandas' nanosecond index holds")
        running = pandas.TimedeltaIndex(numpy.multiply(ms, 1_000_000, dtype=numpy.int64).view("m8[ns]"), copy=False)
        if date is not None:
            start = pandas.Timestamp(datetime.datetime.combine(date, datetime.time()))
            frame_index = pandas.DatetimeIndex(start + running, name="time")
        else:
            frame_index = pandas.TimedeltaIndex(running, name="time")
    return pandas.DataFrame({name: table[name] for name in columns}, index=frame_index, copy=False)


@dataclass
class Log:
    """A decoded device log.

    Attributes:
        tables: for each record kind that occurs (and was selected), in the order of
            ``TABLE_COLUMNS``, a numpy structured array of its records in log order. An absent
            kind gives an empty table; a name that is no table raises KeyError.
        status: what a conversion of the log would report: ``"Converted"``,
            ``"ConvertedWithSkips"`` (some records or bytes were damaged and skipped) or
            ``"NothingConverted"`` (no sample record at all).
        records: the number of sample records in the whole log, all kinds, selected or not.
        skipped_records: damaged sample records that were skipped.
        skipped_bytes: bytes that were skipped (noise, replies, damaged records, an unfinished
            end).
        values_cut: text fields whose number the record could hold only the low bits of (a
            channel outside 0 to 255, a value outside -32768 to 32767); the records keep those
            bits, as the output files do.
        replies: the device's command replies (a firmware version, "OK", ...) as
            ``(offset, bytes)`` in log order, up to the first 10,000.
        skipped_spans: the other skipped bytes (noise, the first byte of a damaged record) as
            ``(offset, length)``, touching bytes in one span, up to the first 1,000 spans.
            With the replies' bytes they make up ``skipped_bytes`` (an unfinished end apart)
            while neither list is cut short.
    """

    tables: dict[str, Table] = field(default_factory=Tables)
    status: str = "NothingConverted"
    records: int = 0
    skipped_records: int = 0
    skipped_bytes: int = 0
    values_cut: int = 0
    replies: list[tuple[int, bytes]] = field(default_factory=list)
    skipped_spans: list[tuple[int, int]] = field(default_factory=list)

    def signal(self, name: str) -> Table:
        """One quantity from every kind that carries it, as one table sorted by ``time_ms``.

        ``acceleration`` (ax ay az from sens, ags, agmcts), ``angular_rate`` (gx gy gz from gys,
        ags, agmcts), ``magnetic_field`` (mx my mz from mcts, agmcts), ``temperature`` (temp),
        ``analog`` (channel ad) and ``digital`` (channel di): the time columns, the values and
        ``kind``, the table each row came from. No such record: an empty table. A name that
        is no signal raises KeyError listing them.
        """
        return _signal_table(self.tables, name)

    def to_pandas(self, index: bool = True, date: Optional[datetime.date] = None) -> dict[str, "pandas.DataFrame"]:
        """Each table as a DataFrame sharing its memory; see ``to_frame`` for index and date.

        Raises ImportError when pandas is not installed.
        """
        return {name: to_frame(table, index, date) for name, table in self.tables.items()}


def _encoded_path(path: object, argument: str) -> bytes:
    """A path as the file system takes it; a NUL byte would cut it short, so it is refused."""
    encoded = os.fsencode(path)  # type: ignore[arg-type]
    if b"\0" in encoded:
        raise ValueError(f"{argument}: embedded null byte")
    return encoded


def _milliseconds(value: Optional[Milliseconds], argument: str) -> Optional[int]:
    if value is None:
        return None
    if isinstance(value, datetime.timedelta):
        return value // datetime.timedelta(milliseconds=1)
    if isinstance(value, bool) or not isinstance(value, (int, numpy.integer)):
        raise TypeError(f"{argument} must be milliseconds (int) or a timedelta, not {type(value).__name__}")
    return int(value)


def _selection(kinds: Optional[Iterable[str]], start: Optional[Milliseconds], stop: Optional[Milliseconds]):
    if isinstance(kinds, str):
        kinds = [kinds]
    if kinds is not None:
        kinds = list(kinds)
        unknown = [kind for kind in kinds if kind not in TABLE_COLUMNS]
        if unknown:
            raise ValueError(f"kinds: {unknown[0]!r} is no table; the tables are {', '.join(TABLE_COLUMNS)}")
    return _core.Selection(kinds, _milliseconds(start, "start"), _milliseconds(stop, "stop"))


def _log(result: dict) -> Log:
    return Log(Tables(result["tables"]), result["status"], result["records"],
               result["skipped_records"], result["skipped_bytes"], result["values_cut"],
               result["replies"], result["skipped_spans"])


# Compressed logs are told by their first bytes, whatever their names.
_MAGIC_OPENERS = (
    (b"\x1f\x8b", gzip.open),
    (b"BZh", bz2.open),
    (b"\xfd7zXZ\x00", lzma.open),
)


def _compressed_opener(head: bytes) -> Optional[Callable[..., io.IOBase]]:
    for magic, opener in _MAGIC_OPENERS:
        if head.startswith(magic):
            return opener
    return None


def _read_stream(stream: object, selection: object) -> dict:
    try:
        return _core.read_stream(stream, selection)
    except UnicodeDecodeError as error:  # a text stream of another kind
        raise TypeError("tavik.read: source must be opened in binary mode ('rb')") from error


def read(
    source: Source,
    kinds: Optional[Iterable[str]] = None,
    start: Optional[Milliseconds] = None,
    stop: Optional[Milliseconds] = None,
) -> Log:
    """Reads a device log into one table per record kind.

    Args:
        source: a path as Python's ``os`` functions take it (``str``, ``bytes`` or
            ``os.PathLike``), or a binary file object, read to its end (for example
            ``open(path, "rb")``). A log compressed with gzip, bzip2 or xz is read as it is
            told by its first bytes. A log held in memory goes to ``read_buffer``.
        kinds: the tables to keep (names of ``TABLE_COLUMNS``); None keeps every one.
        start, stop: keep only the records whose running time (``time_ms``) is in
            ``[start, stop)``: milliseconds or ``datetime.timedelta``.

    Returns:
        A ``Log``. Damaged data never raises: it shows in ``skipped_records``,
        ``skipped_bytes`` and ``status``. The counts are the whole log's, whatever is kept.

    Raises:
        OSError: the file cannot be opened or read; the subclass follows the cause (for
            example FileNotFoundError, PermissionError, IsADirectoryError), with ``errno``
            and ``filename`` set. A file object's own errors pass through unchanged.
        TypeError: source is none of the above (``bytearray`` or ``memoryview``: use
            ``read_buffer``), or a file object opened in text mode.
        ValueError: a path with a NUL byte; an unknown kind; a file object whose ``readinto``
            returns a count outside the buffer it was given, or resizes it.
        MemoryError: the tables do not fit in memory.
        KeyboardInterrupt: Ctrl-C while reading; the interpreter's lock is released while
            bytes are decoded, so other threads run meanwhile.
    """
    selection = _selection(kinds, start, stop)
    if isinstance(source, (str, bytes, os.PathLike)):
        encoded = _encoded_path(source, "tavik.read: path")
        opener = None
        try:
            # Only a regular file is looked at twice: a FIFO's bytes are read once.
            if stat.S_ISREG(os.stat(encoded).st_mode):
                with open(encoded, "rb") as probe:
                    opener = _compressed_opener(probe.read(6))
        except OSError:
            pass  # the reading below reports it, as the path was given
        if opener is not None:
            with opener(encoded, "rb") as unpacked:
                return _log(_read_stream(unpacked, selection))
        return _log(_core.read_path(encoded, source, selection))
    if isinstance(source, (bytearray, memoryview)):
        raise TypeError("tavik.read: a log held in memory is read by tavik.read_buffer(data)")
    if isinstance(source, io.TextIOBase):
        raise TypeError("tavik.read: source must be opened in binary mode ('rb')")
    if hasattr(source, "readinto") or hasattr(source, "read"):
        peek = getattr(source, "peek", None)
        if callable(peek):
            opener = _compressed_opener(bytes(peek(6)[:6]))
            if opener is not None:
                with opener(source, "rb") as unpacked:
                    return _log(_read_stream(unpacked, selection))
        return _log(_read_stream(source, selection))
    raise TypeError(
        "tavik.read: source must be a path or a binary file object, not " + type(source).__name__
    )


def read_buffer(
    data: Buffer,
    kinds: Optional[Iterable[str]] = None,
    start: Optional[Milliseconds] = None,
    stop: Optional[Milliseconds] = None,
) -> Log:
    """Reads a log held in memory (any contiguous bytes-like object; gzip, bzip2 or xz
    content is unpacked first). The other arguments, the result and the errors are those of
    ``read``."""
    selection = _selection(kinds, start, stop)
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError("tavik.read_buffer: data must be bytes, bytearray or memoryview, not "
                        + type(data).__name__)
    opener = _compressed_opener(bytes(memoryview(data)[:6]))
    if opener is not None:
        with opener(io.BytesIO(data), "rb") as unpacked:
            return _log(_read_stream(unpacked, selection))
    return _log(_core.read_buffer(data, selection))


class Batch(NamedTuple):
    """Rows of one table from one stretch of a log."""

    kind: str
    table: Table


class BatchReader:
    """Yields a log's rows as ``Batch(kind, table)`` in bounded memory; made by
    ``iter_batches``. The counts (``status``, ``records``, ``skipped_records``,
    ``skipped_bytes``, ``values_cut``) are the whole log's once the iteration has ended."""

    def __init__(self, batches: object) -> None:
        self._batches = batches
        self.status = "NothingConverted"
        self.records = self.skipped_records = self.skipped_bytes = self.values_cut = 0

    def __iter__(self) -> Iterator[Batch]:
        for tables in self._batches:  # type: ignore[attr-defined]
            for kind, table in tables.items():
                yield Batch(kind, table)
            self._count()
        self._count()

    def _count(self) -> None:
        counts = self._batches.counts()  # type: ignore[attr-defined]
        self.status, self.records = counts["status"], counts["records"]
        self.skipped_records, self.skipped_bytes = counts["skipped_records"], counts["skipped_bytes"]
        self.values_cut = counts["values_cut"]

    def close(self) -> None:
        """Stops reading and closes the file."""
        self._batches.close()  # type: ignore[attr-defined]

    def __enter__(self) -> "BatchReader":
        return self

    def __exit__(self, *_: object) -> None:
        self.close()


def iter_batches(
    path: PathLike,
    kinds: Optional[Iterable[str]] = None,
    start: Optional[Milliseconds] = None,
    stop: Optional[Milliseconds] = None,
    batch_rows: int = 1_000_000,
) -> BatchReader:
    """Reads the log file at path in batches: each holds at most about ``batch_rows`` rows
    of a table (a few hundred more at most), so a log of any size is read in the memory of a
    few batches. The batches of one table come in log order; their tables are those of
    ``read`` with the same arguments, cut into pieces. The file is opened at once: a file
    that cannot be opened raises OSError here, a read that fails raises it in the loop.

    Example::

        with tavik.iter_batches("big.log", kinds=["sens"]) as batches:
            for kind, table in batches:
                total += table["ax"].sum(dtype="int64")
        print(batches.status, batches.records)
    """
    if isinstance(batch_rows, bool) or not isinstance(batch_rows, int) or batch_rows < 1:
        raise ValueError(f"batch_rows must be a whole number from 1, not {batch_rows!r}")
    selection = _selection(kinds, start, stop)
    encoded = _encoded_path(path, "tavik.iter_batches: path")
    return BatchReader(_core.Batches(encoded, path, selection, batch_rows))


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
        values_cut: text fields whose number the output holds only the low bits of, as
            ``Log.values_cut``.
    """

    source: str
    status: str
    records: int
    skipped_records: int
    skipped_bytes: int
    destination: str
    pieces: list[Piece]
    error: Optional[OSError] = None
    values_cut: int = 0


_FORMATS = {"vantrel": _core.OutputFormat.VANTREL, "csv": _core.OutputFormat.CSV}
_TIMES = {"time": _core.TimeStyle.TIME_OF_DAY, "msec": _core.TimeStyle.MS_SINCE_MIDNIGHT}
_MAX_ROWS = 2**32 - 1


def _file_result(row: dict) -> FileResult:
    failure = None
    if row["error"] is not None:
        error = row["error"]
        code = error["errno"]
        failure = OSError(code, f"cannot {error['operation']} the file: {os.strerror(code)}",
                          os.fsdecode(error["path"]))
    return FileResult(
        os.fsdecode(row["source"]),
        row["status"],
        row["records"],
        row["skipped_records"],
        row["skipped_bytes"],
        os.fsdecode(row["destination"]),
        [Piece(os.fsdecode(piece["path"]), piece["kind"]) for piece in row["pieces"]],
        failure,
        row["values_cut"],
    )


def _checked_convert_options(format: object, time: object, rows: object, out: object,
                             per_kind: object, progress: object) -> Optional[bytes]:
    """Checks convert's options as tavik-convert does; returns the out folder encoded (or None).
    Touches nothing on disk."""
    if not isinstance(format, str) or format not in _FORMATS:
        raise ValueError(f"format takes vantrel or csv, not {format!r}")
    if time is not None and (not isinstance(time, str) or time not in _TIMES):
        raise ValueError(f"time takes time or msec, not {time!r}")
    if rows is not None and (isinstance(rows, bool) or not isinstance(rows, int) or not 0 <= rows <= _MAX_ROWS):
        raise ValueError(f"rows must be a whole number from 0 to {_MAX_ROWS}, not {rows!r}")
    for name, value in (("time", time), ("rows", rows)):
        if value is not None and format != "csv":
            raise ValueError(f"option {name} needs format='csv'")
    if not isinstance(per_kind, bool):
        raise ValueError(f"per_kind must be True or False, not {per_kind!r}")
    if progress is not None and not callable(progress):
        raise ValueError("progress must be callable or None")
    if out is None:
        return None
    folder = _encoded_path(out, "out")
    if not folder:
        raise ValueError("out needs a folder")
    return folder


def convert(
    paths: Union[PathLike, Iterable[PathLike]],
    format: Format = "vantrel",
    time: Optional[TimeStyle] = None,
    rows: Optional[int] = None,
    out: Optional[PathLike] = None,
    per_kind: bool = False,
    progress: Optional[Callable[[int, str, int], object]] = None,
) -> list[FileResult]:
    """Converts device logs into files, as ``tavik-convert`` does, never overwriting a file.

    Args:
        paths: one source path or several.
        format: ``"vantrel"`` (``.dat``) or ``"csv"`` (``.csv``).
        time: CSV only: the time column, ``"time"`` (time of day, hhmmssmmm; the default) or
            ``"msec"`` (milliseconds since 0:00).
        rows: CSV only: lines per file, 0 (the default) for no split; a longer output goes on
            in numbered pieces.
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
        ValueError: an argument has a wrong value (a path with a NUL byte included, ``time``
            or ``rows`` without ``format="csv"``); the message names it, in the words of
            ``tavik-convert``. Nothing is created then.
        OSError: the ``out`` folder cannot be created.
        KeyboardInterrupt: Ctrl-C; the conversion stops after the chunk in hand and what was
            written stays. An exception raised by ``progress`` stops it the same way.
    """
    # Every argument is checked before anything touches the disk.
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    sources = [_encoded_path(path, "paths") for path in paths]
    if not sources:
        raise ValueError("paths: no input file given")
    folder = _checked_convert_options(format, time, rows, out, per_kind, progress)
    if folder is not None:
        os.makedirs(folder, exist_ok=True)
    report = None
    if progress is not None:
        report = lambda index, source, percent: progress(index, os.fsdecode(source), percent)  # noqa: E731

    rows_done = _core.convert(sources, _FORMATS[format], _TIMES[time or "time"], rows or 0, folder,
                              per_kind, report)
    return [_file_result(row) for row in rows_done]
