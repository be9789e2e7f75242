"""Sources and arguments that once crashed, hung or read the wrong bytes: each is refused or read
for what it is."""

import io
import os
import signal
import subprocess
import sys
import threading
import time

import numpy
import pytest

import tavik
from test_read import MIXED


class ReadintoAnswers:
    """A file object whose readinto fills the buffer with the log, then answers `count`."""

    def __init__(self, count, data=MIXED):
        self.count, self.data, self.calls = count, data, 0

    def readinto(self, buffer):
        self.calls += 1
        if self.calls > 1:
            return 0
        buffer[: len(self.data)] = self.data
        return self.count(buffer) if callable(self.count) else self.count


def shrink(buffer):
    buffer[:] = MIXED
    return len(MIXED)


@pytest.mark.parametrize(
    "count, error, words",
    [
        (100_000_000, ValueError, "returned 100000000"),
        (2_000_000, ValueError, "returned 2000000"),
        (2**64, ValueError, "returned"),
        (-1, ValueError, "returned -1"),
        (shrink, ValueError, "resized"),
        (b"x", TypeError, "must return an int, not bytes"),
        (1.0, TypeError, "not float"),
        (True, TypeError, "not bool"),
    ],
)
def test_readinto_counts_outside_the_buffer_are_refused(count, error, words):
    with pytest.raises(error, match=words):
        tavik.read(ReadintoAnswers(count))


def test_a_readinto_count_inside_the_buffer_is_taken_as_given():
    log = tavik.read(ReadintoAnswers(len(MIXED) - 10))  # the last record cut off
    assert (log.records, log.skipped_bytes) == (9, 16 + len(MIXED.splitlines(True)[-1]) - 10)


class ReadReturns:
    """A file object with read() only, handing out the given buffers one by one."""

    def __init__(self, *buffers):
        self.buffers = list(buffers)

    def read(self, size=-1):
        return self.buffers.pop(0) if self.buffers else b""


def test_a_read_result_that_is_not_contiguous_is_read_as_its_own_bytes():
    backwards = numpy.frombuffer(MIXED * 100, dtype=numpy.uint8)[::-1]
    doubled = numpy.frombuffer(MIXED, dtype=numpy.uint8).repeat(2)[::2]  # every other byte
    for view in (backwards, doubled):
        log = tavik.read(ReadReturns(view))
        expected = tavik.read_buffer(view.tobytes())
        assert (log.records, log.skipped_records, log.skipped_bytes) == (
            expected.records, expected.skipped_records, expected.skipped_bytes)
    assert tavik.read(ReadReturns(doubled)).records == 10


@pytest.mark.parametrize("text", [b"sens,,00001000,1,2,3\r\n", b"\xff\xfe\xc1 not UTF-8"])
def test_text_mode_files_raise_type_error_whatever_they_hold(tmp_path, text):
    path = tmp_path / "text.log"
    path.write_bytes(text)
    with open(path) as opened, pytest.raises(TypeError, match="binary"):
        tavik.read(opened)
    with open(path, "rb") as raw, pytest.raises(TypeError, match="binary"):
        tavik.read(io.TextIOWrapper(raw, encoding="ascii"))


@pytest.mark.parametrize(
    "call",
    [
        lambda d: tavik.read(str(d / "a.log") + "\0ignored"),
        lambda d: tavik.read(os.fsencode(d / "a.log") + b"\0"),
        lambda d: tavik.convert([d / "a.log", str(d / "a.log") + "\0/x.log"], out=d / "out"),
        lambda d: tavik.convert(str(d / "a.log") + "\0/x.log"),
        lambda d: tavik.convert(d / "a.log", out=str(d / "out") + "\0x"),
        lambda d: tavik.iter_batches(str(d / "a.log") + "\0"),
    ],
)
def test_paths_with_a_nul_byte_are_refused_before_anything_happens(tmp_path, call):
    (tmp_path / "a.log").write_bytes(MIXED)
    before = sorted(tmp_path.iterdir())
    with pytest.raises(ValueError, match="null byte"):
        call(tmp_path)
    assert sorted(tmp_path.iterdir()) == before


@pytest.mark.parametrize(
    "arguments, named",
    [
        ({"per_kind": "no"}, "per_kind"),
        ({"per_kind": 2}, "per_kind"),
        ({"per_kind": None}, "per_kind"),
    ],
)
def test_wrong_arguments_create_no_folder(tmp_path, arguments, named):
    (tmp_path / "a.log").write_bytes(MIXED)
    with pytest.raises(ValueError, match=named):
        tavik.convert(tmp_path / "a.log", out=tmp_path / "out" / "deeper", **arguments)
    assert not (tmp_path / "out").exists()


@pytest.fixture
def silent_fifo(tmp_path):
    """A FIFO whose writer sends ten copies of the mixed log, then stays silent, the FIFO open."""
    path = tmp_path / "silent.fifo"
    os.mkfifo(path)
    writer = subprocess.Popen(
        [sys.executable, "-c", f"import time; f = open({str(path)!r}, 'wb'); f.write({MIXED * 10!r}); "
         "f.flush(); time.sleep(60)"]
    )
    yield path
    writer.kill()
    writer.wait()


def interrupt_after(seconds):
    """Sends this process a real SIGINT, as a terminal's Ctrl-C does."""
    timer = threading.Timer(seconds, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    return timer


def test_ctrl_c_stops_reading_a_silent_stream_at_once(silent_fifo):
    timer = interrupt_after(0.5)
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            tavik.read(silent_fifo)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 1.5


def test_ctrl_c_stops_converting_a_silent_stream_and_keeps_what_was_written(silent_fifo, tmp_path):
    timer = interrupt_after(0.5)
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            tavik.convert(silent_fifo, format="csv", time="msec", out=tmp_path / "out")
    finally:
        timer.cancel()
    assert time.monotonic() - started < 1.5
    [written] = (tmp_path / "out").iterdir()
    assert len(written.read_bytes().splitlines()) == 10 * 10, "every record sent is in the file"


# Under a tight address-space limit, run in a child so that an abort cannot take the tests down.
# Each step lowers the soft limit to a little above what the process uses, tries, and raises it.
MEMORY_SWEEP = r"""
import re, resource, sys, tavik
path, out = sys.argv[1], sys.argv[2]
soft, hard = resource.getrlimit(resource.RLIMIT_AS)
seen = set()
for extra_mb in range(1, 48, 2):
    for call in (lambda: tavik.read(path).records, lambda: tavik.convert(path, out=out)[0].status):
        size = int(re.search(r"VmSize:\s+(\d+)", open("/proc/self/status").read()).group(1)) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size + extra_mb * 2**20, hard))
        try:
            seen.add(type(call()).__name__)
        except (MemoryError, OSError) as error:
            seen.add(type(error).__name__)
        finally:
            resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
print(" ".join(sorted(seen)))
"""


def test_memory_or_threads_running_out_raise_instead_of_aborting(tmp_path):
    path = tmp_path / "big.log"
    path.write_bytes(MIXED * 100_000)  # 18 MB, tables of about 30 MB
    child = subprocess.run(
        [sys.executable, "-c", MEMORY_SWEEP, path, tmp_path / "out"], capture_output=True, text=True, timeout=300
    )
    assert child.returncode == 0, child.stderr[-2000:]
    # Every way it can end was met: a thread that could not start, memory, and success.
    assert set(child.stdout.split()) >= {"BlockingIOError", "MemoryError", "int", "str"}, child.stdout
