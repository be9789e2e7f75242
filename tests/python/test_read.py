import bz2
import datetime
import errno
import gzip
import lzma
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
    log = tavik.read_buffer(MIXED)
    assert list(log.tables) == ["sens", "gys", "ags", "mcts", "agmcts", "adin", "rdio", "temp"]
    for name, table in log.tables.items():
        assert table.dtype.names == tavik.TABLE_COLUMNS[name]
        assert table.dtype.names[:3] == ("time_ms", "stamp_ms", "time_mark")
        assert (table.dtype["time_ms"], table.dtype["stamp_ms"]) == (numpy.int64, numpy.uint32)
    assert log.tables["adin"].dtype["channel"] == numpy.uint8
    assert log.tables["sens"].dtype["ax"] == numpy.int16

    def stamped(name):
        """The table's rows with the device's stamp, the running time left out."""
        table = log.tables[name]
        return table[[c for c in table.dtype.names if c not in ("time_ms", "time_mark")]].tolist()

    assert stamped("sens") == [(1000, 1, -2, 3), (1010, 4, 5, -6), (1050, 7, 8, 9)]
    assert stamped("ags") == [(1030, 1, 2, 3, 4, 5, 6)]
    assert stamped("mcts") == [(1040, -32768, 0, 32767)]
    assert stamped("agmcts") == [(4294967295, *range(9))]
    assert stamped("adin") == [(5000, 2, 512)]
    assert stamped("rdio") == [(5001, 255, 1)]
    # A clock time hhmmssmmm is read as milliseconds since 0:00.
    assert stamped("temp") == [(45296789, 25)]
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
    log = tavik.read_buffer(data)
    assert (log.status, log.records, log.skipped_records, log.skipped_bytes) == (
        status,
        records,
        skipped_records,
        skipped_bytes,
    )
    assert sum(len(t) for t in log.tables.values()) == records


def test_values_cut_replies_and_skipped_spans_are_kept(tmp_path):
    damaged = binary(b"senb", 1, 1, 2, 3)[:-1] + b"\x00"
    data = b"OK\r\nxyz" + b"adin,300,00000001,40000\r\n" + b"ver:1.2\r\n" + damaged + binary(b"gyb", 2, 1, 2, 3)
    path = tmp_path / "damaged.log"
    path.write_bytes(data)
    # In memory and through the file reader's own decoding thread alike.
    for log in tavik.read_buffer(data), tavik.read(path):
        assert (log.records, log.skipped_records, log.skipped_bytes, log.values_cut) == (2, 1, 31, 2)
        # The records keep the low bits, as the output files do.
        assert (log.tables["adin"]["channel"][0], log.tables["adin"]["ad"][0]) == (44, 40000 - 65536)
        assert log.replies == [(0, b"OK\r\n"), (32, b"ver:1.2\r\n")]
        # The damaged record's first byte and the rest of it, passed over as noise: one span.
        assert log.skipped_spans == [(4, 3), (41, 15)]
        assert sum(length for _, length in log.skipped_spans) + sum(len(r) for _, r in log.replies) == 31


def test_paths_file_objects_and_gzip_streams_read_alike(tmp_path):
    # Long enough to span many decoder windows and several stream blocks.
    data = MIXED * 20000
    path = tmp_path / "run.log"
    path.write_bytes(data)
    zipped = tmp_path / "run.log.gz"
    zipped.write_bytes(gzip.compress(data))

    expected = tavik.read_buffer(data)
    with open(path, "rb") as plain, gzip.open(zipped) as unzipped, open(zipped, "rb") as packed:
        sources = [path, str(path), bytes(path), zipped, plain, unzipped, packed, io.BytesIO(data)]
        buffers = [bytearray(data), memoryview(data), gzip.compress(data), bz2.compress(data), lzma.compress(data)]
        for source, log in [(s, tavik.read(s)) for s in sources] + [(b[:8], tavik.read_buffer(b)) for b in buffers]:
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
    for held in (bytearray(MIXED), memoryview(MIXED)):
        with pytest.raises(TypeError, match="read_buffer"):
            tavik.read(held)
    with pytest.raises(TypeError, match="str"):
        tavik.read_buffer("sens,,00001000,1,2,3")


def test_to_pandas_gives_a_frame_per_table_on_the_tables_memory(monkeypatch):
    pandas = pytest.importorskip("pandas")
    log = tavik.read_buffer(MIXED)
    frames = log.to_pandas()
    assert list(frames) == ["sens", "gys", "ags", "mcts", "agmcts", "adin", "rdio", "temp"]
    adin = frames["adin"]
    assert isinstance(adin, pandas.DataFrame) and isinstance(adin.index, pandas.TimedeltaIndex)
    assert list(adin.columns) == ["stamp_ms", "time_mark", "channel", "ad"]
    assert frames["sens"]["ax"].tolist() == [1, 4, 7]
    assert all(numpy.shares_memory(frames["ags"][c].to_numpy(), log.tables["ags"]) for c in frames["ags"])

    sens = log.tables["sens"]
    plain = tavik.to_frame(sens, index=False)
    assert list(plain.columns) == list(sens.dtype.names) and plain["time_ms"].tolist() == sens["time_ms"].tolist()
    dated = tavik.to_frame(sens, date=datetime.date(2026, 12, 17))
    assert list(dated.index) == [pandas.Timestamp(2026, 12, 17) + pandas.Timedelta(ms, "ms") for ms in sens["time_ms"]]

    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="pandas"):
        tavik.read_buffer(MIXED).to_pandas()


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
        tavik.read_buffer(data)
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
