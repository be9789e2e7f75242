"""Reads one log with tavik.read for bench/python-read.sh: prints the seconds of the call, the
bytes of the arrays it returned and the resident memory before the call, in KiB."""

import resource
import sys
import time

import tavik

before_kib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
start = time.perf_counter()
log = tavik.read(sys.argv[1])
seconds = time.perf_counter() - start
print(f"{seconds:.3f} {sum(t.nbytes for t in log.tables.values())} {before_kib} {log.records}")
