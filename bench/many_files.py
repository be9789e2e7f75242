"""Converts many small logs four ways and prints the median time of each:
a loop of tavik.convert calls (one file each), multiprocessing.Pool(2), tavik.dask on a
LocalCluster of 2 worker processes, and one tavik.convert call with the whole list.

    PYTHONPATH=BUILD/python python3 bench/many_files.py --gen-devlog BUILD/tools/gen_devlog \
        [--files 1000] [--size 100K] [--runs 5] [--data DIR]

Every way writes CSV into a fresh folder (removed after each run) under --data, which should be
on a RAM disk (default /dev/shm) so that the figures are the program's, not the disk's.
"""

from __future__ import annotations

import argparse
import multiprocessing
import os
import shutil
import statistics
import subprocess
import tempfile
import time

import tavik


def convert_one(job: tuple[str, str]) -> str:
    path, out = job
    return tavik.convert(path, format="csv", out=out)[0].status


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("--gen-devlog", required=True)
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--size", default="100K")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--data", default="/dev/shm")
    args = parser.parse_args()

    import tavik.dask
    from dask.distributed import Client, LocalCluster

    root = tempfile.mkdtemp(prefix="tavik-many-", dir=args.data)
    try:
        logs = os.path.join(root, "logs")
        os.mkdir(logs)
        paths = []
        for i in range(args.files):
            path = os.path.join(logs, f"log{i:05}.log")
            subprocess.run([args.gen_devlog, "--profile", "mixed", "--size", args.size,
                            "--seed", str(i + 1), "-o", path], check=True,
                           stderr=subprocess.DEVNULL)
            paths.append(path)
        copy_bytes = sum(os.path.getsize(p) for p in paths)

        cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
        pool = multiprocessing.Pool(2)

        def fresh_out() -> str:
            out = os.path.join(root, "out")
            shutil.rmtree(out, ignore_errors=True)
            os.mkdir(out)
            return out

        def loop(out: str) -> None:
            for path in paths:
                convert_one((path, out))

        def with_pool(out: str) -> None:
            pool.map(convert_one, [(path, out) for path in paths], chunksize=16)

        def with_dask(out: str) -> None:
            tavik.dask.convert_logs(paths, format="csv", out=out)

        def one_call(out: str) -> None:
            tavik.convert(paths, format="csv", out=out)

        def copy(out: str) -> None:
            for path in paths:
                shutil.copyfile(path, os.path.join(out, os.path.basename(path)))

        ways = {"copy (shutil)": copy, "loop of tavik.convert": loop,
                "multiprocessing.Pool(2)": with_pool,
                "tavik.dask, LocalCluster(2 processes)": with_dask,
                "tavik.convert(list)": one_call}
        times: dict[str, list[float]] = {name: [] for name in ways}
        for _ in range(args.runs):
            for name, way in ways.items():  # alternating, so that drift hits every way alike
                out = fresh_out()
                start = time.perf_counter()
                way(out)
                times[name].append(time.perf_counter() - start)
        client.close()
        cluster.close()
        pool.close()

        print(f"{args.files} logs of {args.size} ({copy_bytes / 1e6:.1f} MB), {args.runs} runs, "
              f"load {os.getloadavg()[0]:.1f}")
        copy_median = statistics.median(times["copy (shutil)"])
        for name, values in times.items():
            median = statistics.median(values)
            print(f"  {name:40} median {median:7.3f} s  (min {min(values):.3f}, "
                  f"max {max(values):.3f})  {median / copy_median:5.1f} x copy")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
