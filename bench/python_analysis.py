"""One measured step of bench/python-analysis.sh, run in a process of its own so that its peak
resident memory (from /usr/bin/time -v) is that step's alone.

    python_analysis.py read LOG     tavik.read, then to_pandas: seconds of each, array bytes
    python_analysis.py stream LOG   one pass over tavik.iter_batches: seconds, rows, the largest
                                    batch's bytes
    python_analysis.py calls LOG    milliseconds per tavik.read of a small log, median of 1000
                                    calls each: by path, by an open file object
"""

import resource
import statistics
import sys
import time

import tavik



def cpu_s():
    """The process's processor time, every thread's, user and system: on a loaded machine a
    fairer comparison than the wall clock."""
    used = resource.getrusage(resource.RUSAGE_SELF)
    return used.ru_utime + used.ru_stime


mode, path = sys.argv[1], sys.argv[2]
start = time.perf_counter()
if mode == "read":
    import pandas  # noqa: F401  (imported before the clock starts, for both modules alike)

    start, cpu = time.perf_counter(), cpu_s()
    log = tavik.read(path)
    read_s, read_cpu_s = time.perf_counter() - start, cpu_s() - cpu
    start, cpu = time.perf_counter(), cpu_s()
    frames = log.to_pandas()
    pandas_s, pandas_cpu_s = time.perf_counter() - start, cpu_s() - cpu
    arrays = sum(t.nbytes for t in log.tables.values())
    print(f"read_s={read_s:.3f} read_cpu_s={read_cpu_s:.3f} to_pandas_s={pandas_s:.3f} "
          f"to_pandas_cpu_s={pandas_cpu_s:.3f} arrays_bytes={arrays} records={log.records}")
elif mode == "calls":
    def per_call(read):
        times = []
        for _ in range(1000):
            begin = time.perf_counter()
            read()
            times.append(time.perf_counter() - begin)
        return statistics.median(times) * 1000

    def by_file():
        with open(path, "rb") as opened:
            tavik.read(opened)

    print(f"path_ms={per_call(lambda: tavik.read(path)):.3f} file_object_ms={per_call(by_file):.3f}")
else:
    rows = largest = 0
    total = 0
    batches = tavik.iter_batches(path)
    for kind, table in batches:
        rows += len(table)
        largest = max(largest, table.nbytes)
        if kind == "sens":
            total += int(table["ax"].sum(dtype="int64"))
    seconds = time.perf_counter() - start
    print(f"stream_s={seconds:.3f} rows={rows} largest_batch_bytes={largest} records={batches.records}")
