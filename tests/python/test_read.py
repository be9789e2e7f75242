import errno
import gzip
import io
import sys
import threading
import time
import _thread

import numpy
import pytest

import tavik
from conftest import binary

# Every kind of table, a binary record beside its text twin, replies and noise.
MIXED = b"".join(
    [
        b"OK\r\n",
        binary(b"senb", 1000, 1, -2, 3),
        b"sens,,00001010,4,5,-6\r\n",
        b"volt: 3.3V\r\n",
        binary(b"gyb", 1020, 7, 8, 9),
        binary(b"agb", 1030, 1, 2, 3, 4, 5, 6),
        b"mcts,,00001040,-32768,0,32767\r\n",
        binary(b"agmctb", 4294967295, *range(9)),
        b"adin,2,00005000,512\r\n",
        b"rdio,255,00005001,1\r\n",
        b"temp,,123456789,25\r\n",
        b"senb,,00001050,7,8,9\r\n",
    ]
)


def test_each_kind_gets_its_own_named_table_in_log_order():
    log = tavik.read(MIXED)
    assert list(log.tables) == ["sens", "gys", "ags", "mcts", "agmcts", "adin", "rdio", "temp"]
    for name, table in log.tables.items():
        assert table.dtype.names == tavik.TABLE_COLUMNS[name]
        assert table.dtype["time_ms"] == numpy.uint32
    assert log.tables["adin"].dtype["channel"] == numpy.uint8
    assert log.tables["sens"].dtype["ax"] == numpy.int16

    sens = log.tables["sens"]
    assert sens["time_ms"].tolist() == [1000, 1010, 1050]
    assert sens[["ax", "ay", "az"]].tolist() == [(1, -2, 3), (4, 5, -6), (7, 8, 9)]
    assert log.tables["ags"].tolist() == [(1030, 1, 2, 3, 4, 5, 6)]
    assert log.tables["mcts"].tolist() == [(1040, -32768, 0, 32767)]
    assert log.tables["agmcts"].tolist() == [(4294967295, *range(9))]
    assert log.tables["adin"].tolist() == [(5000, 2, 512)]
    assert log.tables["rdio"].tolist() == [(5001, 255, 1)]
    # A clock time hhmmssmmm is read as milliseconds since 0:00.
    assert log.tables["temp"].tolist() == [(45296789, 25)]
    # Replies are not samples: their bytes count as skipped.
    assert (log.status, log.records, log.skipped_records, log.skipped_bytes) == ("ConvertedWithSkips", 10, 0, 16)


@pytest.mark.parametrize(
    "data, status, records, skipped_records, skipped_bytes",
    [
        (b"", "NothingConverted", 0, 0, 0),
        (b"OK\r\nver:1.0\r\n", "NothingConverted", 0, 0, 13),
        (b"temp,,00000001,20\r\n", "Converted", 1, 0, 0),
        (b"xyz" + binary(b"senb", 1, 1, 2, 3), "ConvertedWithSkips", 1, 0, 3),
        # A wrong terminator: one damaged record, its bytes skipped.
        (binary(b"senb", 1, 1, 2, 3)[:-1] + b"\x00" + binary(b"gyb", 2, 1, 2, 3), "ConvertedWithSkips", 1, 1, 15),
        # A record cut off by the end of the log counts as skipped bytes only.
        (binary(b"senb", 1, 1, 2, 3) + b"agmctb\x00\x00", "Converted", 1, 0, 8),
    ],
)
def test_damage_shows_in_counts_and_status(data, status, records, skipped_records, skipped_bytes):
    log = tavik.read(data)
    assert (log.status, log.records, log.skipped_records, log.skipped_bytes) == (
        status,
        records,
        skipped_records,
        skipped_bytes,
    )
    assert sum(len(t) for t in log.tables.values()) == records


def test_paths_file_objects_and_gzip_streams_read_alike(tmp_path):
    # Long enough to span many decoder windows and several stream blocks.
    data = MIXED * 20000
    path = tmp_path / "run.log"
    path.write_bytes(data)
    zipped = tmp_path / "run.log.gz"
    zipped.write_bytes(gzip.compress(data))

    expected = tavik.read(data)
    with open(path, "rb") as plain, gzip.open(zipped) as unzipped:
        sources = [path, str(path), bytearray(data), memoryview(data), plain, unzipped, io.BytesIO(data)]
        for source in sources:
            log = tavik.read(source)
            assert (log.status, log.records, log.skipped_bytes) == (expected.status, 200000, 320000)
            assert log.tables.keys() == expected.tables.keys()
            for name in expected.tables:
                assert numpy.array_equal(log.tables[name], expected.tables[name]), (source, name)


class ReadOnly:
    """A file object with read() only, as some wrappers are."""

    def __init__(self, data):
        self.stream = io.BytesIO(data)

    def read(self, size=-1):
        return self.stream.read(size)


def test_a_file_object_without_readinto_is_read_too():
    assert tavik.read(ReadOnly(MIXED)).records == 10


def test_files_that_cannot_be_read_raise_the_matching_os_error(tmp_path):
    missing = tmp_path / "missing.log"
    with pytest.raises(FileNotFoundError) as caught:
        tavik.read(missing)
    assert caught.value.errno == errno.ENOENT
    assert caught.value.filename == missing

    with pytest.raises(IsADirectoryError) as caught:
        tavik.read(str(tmp_path))
    assert caught.value.filename == str(tmp_path)


def test_sources_of_the_wrong_type_raise_type_error(tmp_path):
    text = tmp_path / "text.log"
    text.write_text("sens,,00001000,1,2,3\r\n")
    with open(text) as opened, pytest.raises(TypeError, match="binary"):
        tavik.read(opened)
    with pytest.raises(TypeError, match="int"):
        tavik.read(42)


def test_to_pandas_gives_a_frame_per_table(monkeypatch):
    pandas = pytest.importorskip("pandas")
    frames = tavik.read(MIXED).to_pandas()
    assert list(frames) == ["sens", "gys", "ags", "mcts", "agmcts", "adin", "rdio", "temp"]
    assert isinstance(frames["adin"], pandas.DataFrame)
    assert list(frames["adin"].columns) == ["time_ms", "channel", "AD"]
    assert frames["sens"]["ax"].tolist() == [1, 4, 7]

    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="pandas"):
        tavik.read(MIXED).to_pandas()


def test_decoding_lets_other_threads_run():
    data = MIXED * 1000000  # 180 MB: a read of a good fraction of a second
    ticks = []
    span = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.001)

    def read():
        span.append(time.monotonic())
        tavik.read(data)
        span.append(time.monotonic())
        done.set()

    ticker = threading.Thread(target=tick)
    ticker.start()
    reader = threading.Thread(target=read)
    reader.start()
    reader.join()
    ticker.join()
    # Had the read held the interpreter's lock, no tick would fall well inside it.
    start, end = span[0] + 0.02, span[1] - 0.02
    assert end - start > 0.05, "the read was too quick to tell"
    assert sum(start < t < end for t in ticks) >= 10


def test_ctrl_c_stops_a_read_that_would_never_end():
    timer = threading.Timer(0.3, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            tavik.read("/dev/zero")
    finally:
        timer.cancel()


def test_help_shows_the_api():
    assert "binary file object" in tavik.read.__doc__
    assert "to_pandas" in tavik.Log.__dict__
