#!/usr/bin/env python3
"""Plots the acceleration and angular rate of a Tavik device log.

    python3 examples/plot_motion.py [LOG] [--output PICTURE.png]

LOG defaults to examples/motion.log (made by examples/make_motion_log.py). Without --output the plot opens in a window.
"""

import argparse
import pathlib

import matplotlib.pyplot as plt
import numpy

import tavik

AXES = {
    "acceleration": ("ax", "ay", "az"),
    "angular rate": ("gx", "gy", "gz"),
}


def gather(log, columns):
    """The rows of every table that has these columns, as (seconds, values), in time order."""
    parts = [table for table in log.tables.values() if set(columns) <= set(table.dtype.names)]
    if not parts:
        return numpy.empty(0), numpy.empty((0, len(columns)))
    times = numpy.concatenate([part["time_ms"] for part in parts]) / 1000.0
    values = numpy.concatenate([numpy.column_stack([part[c] for c in columns]) for part in parts])
    order = numpy.argsort(times, kind="stable")
    return times[order], values[order]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_log = pathlib.Path(__file__).with_name("motion.log")
    parser.add_argument("log", nargs="?", default=default_log, type=pathlib.Path)
    parser.add_argument("--output", type=pathlib.Path, help="save the plot to this file")
    args = parser.parse_args()

    log = tavik.read(args.log)
    first_ms = min((int(t["time_ms"].min()) for t in log.tables.values()), default=0)
    figure, plots = plt.subplots(len(AXES), 1, sharex=True, figsize=(9, 6), constrained_layout=True)
    for plot, (quantity, columns) in zip(plots, AXES.items()):
        seconds, values = gather(log, columns)
        seconds -= first_ms / 1000.0
        for column, series in zip(columns, values.T):
            plot.plot(seconds, series, label=column, linewidth=0.8)
        plot.set_ylabel(f"{quantity} (raw)")
        plot.legend(loc="upper right")
        plot.grid(alpha=0.3)
    clock = "%02d:%02d:%02d" % (first_ms // 3600000, first_ms // 60000 % 60, first_ms // 1000 % 60)
    plots[-1].set_xlabel(f"time since {clock} (s)")
    figure.suptitle(f"{args.log.name}: {log.records} records, {log.status}")
    if args.output:
        figure.savefig(args.output, dpi=100)
    else:
        plt.show()


if __name__ == "__main__":
    main()
