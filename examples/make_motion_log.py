#!/usr/bin/env python3
"""Writes motion.log: 12 s of a sensor swinging like a pendulum, as the device sends it.

Binary acceleration-and-rate records at 100 Hz with a text line now and then, a temperature
line each second and the replies of the start command. The numbers are raw readings: 1000 per
g of acceleration, 10 per degree per second of angular rate.
"""

import math
import pathlib
import random
import struct

random.seed(5)
start_ms = 10 * 3600 * 1000  # 10:00:00
parts = [b"echo off\r\n", b"OK\r\n", b"ver:1.02\r\n", b"OK\r\n"]
for i in range(1200):
    t = i / 100
    swing = math.radians(50) * math.exp(-t / 6) * math.sin(2 * math.pi * 0.6 * t)
    rate = math.degrees(
        math.radians(50) * math.exp(-t / 6) * (2 * math.pi * 0.6 * math.cos(2 * math.pi * 0.6 * t) - math.sin(2 * math.pi * 0.6 * t) / 6)
    )
    values = [
        80 * math.sin(2 * math.pi * 1.2 * t),
        1000 * math.sin(swing),
        1000 * math.cos(swing),
        rate * 10,
        0.3 * rate * 10 * math.sin(2 * math.pi * 0.15 * t),
        20 * math.sin(2 * math.pi * 0.05 * t),
    ]
    values = [round(v + random.gauss(0, 8)) for v in values]
    time_ms = start_ms + i * 10
    if i % 50 == 25:
        parts.append(b"ags,,%08d,%d,%d,%d,%d,%d,%d\r\n" % ((time_ms,) + tuple(values)))
    else:
        parts.append(b"agb" + struct.pack(">I6h", time_ms, *values) + b"\xc1")
    if i % 100 == 0:
        parts.append(b"temp,,%08d,%d\r\n" % (time_ms, 251 + i // 400))
pathlib.Path(__file__).with_name("motion.log").write_bytes(b"".join(parts))
