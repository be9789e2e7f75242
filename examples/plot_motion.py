#!/usr/bin/env python3
"""Plots the acceleration and angular rate of a Tavik device log.

    python3 examples/plot_motion.py [LOG] [--output PICTURE.png]

LOG defaults to examples/motion.log (made by examples/make_motion_log.py). Without --output the plot opens in a window.
"""

import argparse
import pathlib

import matplotlib.pyplot as plt
import tavik

SIGNALS = ("acceleration", "angular_rate")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_log = pathlib.Path(__file__).with_name("motion.log")
    parser.add_argument("log", nargs="?", default=default_log, type=pathlib.Path)
    parser.add_argument("--output", type=pathlib.Path, help="save the plot to this file")
    args = parser.parse_args()

    log = tavik.read(args.log)
    # The running time goes on past midnight, so a recording across it is one line.
    first_ms = min((int(t["time_ms"][0]) for t in log.tables.values() if len(t)), default=0)
    figure, plots = plt.subplots(len(SIGNALS), 1, sharex=True, figsize=(9, 6), constrained_layout=True)
    for plot, name in zip(plots, SIGNALS):
        signal = log.signal(name)
        seconds = (signal["time_ms"] - first_ms) / 1000.0
        for column in tavik.SIGNALS[name]:
            plot.plot(seconds, signal[column], label=column, linewidth=0.8)
        plot.set_ylabel(f"{name.replace('_', ' ')} (raw)")
        plot.legend(loc="upper right")
        plot.grid(alpha=0.3)
    clock = "%02d:%02d:%02d" % (first_ms // 3600000 % 24, first_ms // 60000 % 60, first_ms // 1000 % 60)
    plots[-1].set_xlabel(f"time since {clock} (s)")
    figure.suptitle(f"{args.log.name}: {log.records} records, {log.status}")
    if args.output:
        figure.savefig(args.output, dpi=100)
    else:
        plt.show()


if __name__ == "__main__":
    main()
