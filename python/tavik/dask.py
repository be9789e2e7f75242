"""Many device logs on Dask: their tables as one dask DataFrame, their conversions on workers.

An optional part of ``tavik``: importing it needs ``dask`` with ``dask.dataframe`` (and pandas);
a cluster needs ``distributed`` (on Debian: ``apt-get install python3-dask python3-distributed``).
Every worker needs the ``tavik`` module itself (the Debian package or the wheel) and must see the
logs under the same paths (a shared file system).

Example::

    from dask.distributed import Client, LocalCluster
    import tavik.dask

    client = Client(LocalCluster(n_workers=2, threads_per_worker=1))
    frame = tavik.dask.read_logs(paths, kind="ags")       # one partition per file
    print(frame.groupby("source")["ax"].mean().compute())
    results = tavik.dask.convert_logs(paths, format="csv", out="converted")
"""

from __future__ import annotations

import os
from typing import Any, Iterable, Optional, Sequence

import dask
import dask.dataframe
import pandas

import tavik

__all__ = ["convert_logs", "read_logs"]

# A task per file costs the scheduler more than converting a small log does: the files go to the
# workers in batches, about this many per worker, each batch one tavik.convert call.
_BATCHES_PER_WORKER = 4


def _worker_count() -> int:
    """The workers of the scheduler in use: the cluster's when a distributed client is the
    default, else this machine's processors."""
    try:
        from distributed import get_client

        return max(1, len(get_client().scheduler_info()["workers"]))
    except (ImportError, ValueError):
        return os.cpu_count() or 1


def _chunks(paths: Sequence[str], size: int) -> list[list[str]]:
    return [list(paths[i : i + size]) for i in range(0, len(paths), size)]


def _table(log: "tavik.Log", kind: Optional[str], signal: Optional[str]) -> "tavik.Table":
    return log.signal(signal) if signal is not None else log.tables[kind]


def _frame(paths: list[str], kind: Optional[str], signal: Optional[str],
           read_options: dict[str, Any]) -> pandas.DataFrame:
    """One partition: the chosen table of each of paths, one after the other, with its source."""
    frames = []
    for path in paths:
        frame = tavik.to_frame(_table(tavik.read(path, **read_options), kind, signal), index=False)
        frame.insert(0, "source", pandas.Series(path, index=frame.index, dtype=object))
        frames.append(frame)
    return pandas.concat(frames, ignore_index=True) if len(frames) > 1 else frames[0]


def read_logs(
    paths: Iterable["tavik.PathLike"],
    *,
    kind: Optional[str] = None,
    signal: Optional[str] = None,
    files_per_partition: int = 1,
    **read_options: Any,
) -> dask.dataframe.DataFrame:
    """One table of many logs as a dask DataFrame, read where the partitions are computed.

    Args:
        paths: the logs; every worker must reach them under these names.
        kind: a table of ``tavik.TABLE_COLUMNS`` (``"ags"``, ``"adin"``, ...), or
        signal: a signal of ``tavik.SIGNALS`` (``"acceleration"``, ...): exactly one of the two.
        files_per_partition: how many logs one partition holds, in the order given.
        read_options: ``tavik.read``'s selection (``start``, ``stop``).

    Returns:
        A DataFrame with ``source`` (the log's path as given) followed by the table's columns
        (``time_ms`` is each log's own running time), the logs one after the other; partitions
        whose logs lack the kind are empty. Nothing is read until it is computed.
    """
    if (kind is None) == (signal is None):
        raise ValueError("read_logs needs exactly one of kind and signal")
    if files_per_partition < 1:
        raise ValueError(f"files_per_partition must be 1 or more, not {files_per_partition}")
    if "kinds" in read_options:
        raise ValueError("kinds: give kind or signal instead")
    sources = [os.fsdecode(os.fspath(path)) for path in paths]
    if not sources:
        raise ValueError("paths: no log given")
    # The columns and types without reading a log: the table of an empty log (checks the names).
    meta = tavik.to_frame(_table(tavik.Log(), kind, signal), index=False)
    meta.insert(0, "source", pandas.Series([], dtype=object))
    parts = [dask.delayed(_frame, pure=True)(batch, kind, signal, read_options)
             for batch in _chunks(sources, files_per_partition)]
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)


def convert_logs(
    paths: Iterable["tavik.PathLike"], *, batches: Optional[int] = None, **options: Any
) -> list["tavik.FileResult"]:
    """Converts many logs as ``tavik.convert`` does, spread over Dask's workers.

    Args:
        paths: the source paths; every worker must reach them (and ``out``) under these names.
        batches: how many tasks to cut the list into (default: four per worker of the current
            scheduler, the distributed client's when there is one).
        options: ``tavik.convert``'s options (``format``, ``time``, ``rows``, ``out``,
            ``per_kind``), checked here before any task starts; ``progress`` is not taken.

    Returns:
        One ``FileResult`` per source, in the order of ``paths``. Names never clash, also
        between workers writing into one folder: every output takes the next free name.
    """
    if "progress" in options:
        raise ValueError("progress: not available on Dask workers")
    sources = [os.fsdecode(os.fspath(path)) for path in paths]
    if not sources:
        return []
    unknown = set(options) - {"format", "time", "rows", "out", "per_kind"}
    if unknown:
        raise TypeError(f"convert_logs got an unexpected option {sorted(unknown)[0]!r}")
    # The same words as tavik.convert, before any task starts.
    tavik._checked_convert_options(options.get("format", "vantrel"), options.get("time"),
                                   options.get("rows"), options.get("out"),
                                   options.get("per_kind", False), None)
    count = batches if batches is not None else _worker_count() * _BATCHES_PER_WORKER
    if count < 1:
        raise ValueError(f"batches must be 1 or more, not {count}")
    tasks = [dask.delayed(tavik.convert, pure=False)(batch, **options)
             for batch in _chunks(sources, -(-len(sources) // count))]
    return [result for batch in dask.compute(*tasks) for result in batch]
