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


def _batches(paths: Sequence[str], count: int) -> list[list[str]]:
    size = max(1, -(-len(paths) // count))
    return [list(paths[i : i + size]) for i in range(0, len(paths), size)]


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
    count = batches if batches is not None else _worker_count() * _BATCHES_PER_WORKER
    if count < 1:
        raise ValueError(f"batches must be 1 or more, not {count}")
    tasks = [dask.delayed(tavik.convert, pure=False)(batch, **options)
             for batch in _batches(sources, count)]
    return [result for batch in dask.compute(*tasks) for result in batch]
