"""The running time, signals, selection and batches of the module's tables."""

import datetime
import subprocess

import numpy
import pytest

import tavik
from conftest import binary
from test_read import MIXED

DAY = 86_400_000


def log_of(*stamps):
    """A log of acceleration records with these stamps, the first value counting them."""
    return b"".join(binary(b"senb", stamp, i, 0, 0) for i, stamp in enumerate(stamps))


@pytest.mark.parametrize(
    "stamps, running, marks",
    [
        # Midnight adds a day; the device's stamps stay as they were.
        ([DAY - 20, DAY - 10, 0, 10], [DAY - 20, DAY - 10, DAY, DAY + 10], [0, 0, 0, 0]),
        # A damaged stamp between two that agree is placed between them, kept and marked.
        ([1000, 1010, 999_999, 1020, 1030], [1000, 1010, 1015, 1020, 1030], [0, 0, 1, 0, 0]),
        # The clock set back: a new segment goes on from the last running time.
        ([50_000, 50_010, 1000, 1010, 1020], [50_000, 50_010, 50_010, 50_020, 50_030], [0, 0, 2, 0, 0]),
    ],
)
def test_the_running_time_never_goes_back_and_no_record_is_dropped(stamps, running, marks):
    sens = tavik.read_buffer(log_of(*stamps)).tables["sens"]
    assert sens["ax"].tolist() == list(range(len(stamps)))
    assert sens["stamp_ms"].tolist() == stamps
    assert sens["time_ms"].tolist() == running
    assert sens["time_mark"].tolist() == marks


def test_signals_gather_a_quantity_from_every_kind_by_time():
    log = tavik.read_buffer(MIXED)
    acceleration = log.signal("acceleration")
    assert acceleration.dtype.names == ("time_ms", "stamp_ms", "time_mark", "ax", "ay", "az", "kind")
    assert sorted(acceleration["kind"].tolist()) == ["agmcts", "ags", "sens", "sens", "sens"]
    assert (numpy.diff(acceleration["time_ms"]) >= 0).all()
    by_kind = {kind: acceleration[acceleration["kind"] == kind][["ax", "ay", "az"]].tolist() for kind in ("sens", "ags", "agmcts")}
    assert by_kind == {"sens": [(1, -2, 3), (4, 5, -6), (7, 8, 9)], "ags": [(1, 2, 3)], "agmcts": [(0, 1, 2)]}
    assert log.signal("analog")[["channel", "ad", "kind"]].tolist() == [(2, 512, "adin")]
    assert log.signal("temperature")["temp"].tolist() == [25]

    # Absent: an empty table of the same columns; unknown: KeyError listing the names.
    only_temp = tavik.read_buffer(b"temp,,00000001,20\r\n")
    assert len(only_temp.signal("angular_rate")) == 0
    assert only_temp.signal("angular_rate").dtype.names == ("time_ms", "stamp_ms", "time_mark", "gx", "gy", "gz", "kind")
    assert len(only_temp.tables["adin"]) == 0 and "adin" not in only_temp.tables
    with pytest.raises(KeyError, match="acceleration, angular_rate"):
        log.signal("speed")
    with pytest.raises(KeyError, match="this log has temp"):
        only_temp.tables["senb"]


def test_selection_keeps_only_the_kinds_and_times_asked_for():
    data = log_of(*range(1000, 2000, 10)) + b"temp,,00001500,20\r\n" + MIXED
    whole = tavik.read_buffer(data)
    for kinds, start, stop in [
        (["temp"], None, None),
        ("sens", 1200, 1300),
        (None, datetime.timedelta(seconds=1.5), None),
        (["sens", "adin"], None, datetime.timedelta(milliseconds=1100)),
    ]:
        part = tavik.read_buffer(data, kinds=kinds, start=start, stop=stop)
        assert (part.records, part.skipped_bytes, part.status) == (whole.records, whole.skipped_bytes, whole.status)
        low = start if isinstance(start, int) else (start or datetime.timedelta()) // datetime.timedelta(milliseconds=1)
        high = stop if isinstance(stop, int) else (stop // datetime.timedelta(milliseconds=1) if stop else 2**62)
        wanted = [kinds] if isinstance(kinds, str) else kinds or list(whole.tables)
        expected = {}
        for kind in wanted:
            table = whole.tables[kind]
            kept = table[(table["time_ms"] >= low) & (table["time_ms"] < high)]
            if len(kept):
                expected[kind] = kept.tolist()
        assert {kind: table.tolist() for kind, table in part.tables.items()} == expected, (kinds, start, stop)

    with pytest.raises(ValueError, match="'senb' is no table"):
        tavik.read_buffer(data, kinds=["senb"])
    with pytest.raises(TypeError, match="timedelta"):
        tavik.read_buffer(data, start=1.5)


@pytest.mark.parametrize("selected", [False, True])
def test_batches_hold_the_tables_of_read_in_bounded_pieces(tmp_path, built_tool, selected):
    path = tmp_path / "mixed.log"
    subprocess.run(
        [built_tool("TAVIK_GEN_DEVLOG"), "--profile", "mixed", "--size", "4M", "--seed", "3", "-o", path],
        check=True,
        capture_output=True,
    )
    arguments = {}
    if selected:  # two kinds, the middle third of the log's time
        times = tavik.read(path, kinds=["sens"]).tables["sens"]["time_ms"]
        third = (int(times[-1]) - int(times[0])) // 3
        arguments = {"kinds": ["sens", "temp"], "start": int(times[0]) + third, "stop": int(times[0]) + 2 * third}
    whole = tavik.read(path, **arguments)
    gathered = {}
    with tavik.iter_batches(path, batch_rows=5000, **arguments) as batches:
        for kind, table in batches:
            assert 0 < len(table) <= 5000 + 2000
            gathered.setdefault(kind, []).append(table)
    assert (batches.status, batches.records, batches.skipped_records, batches.skipped_bytes) == (
        whole.status, whole.records, whole.skipped_records, whole.skipped_bytes)
    assert list(gathered) == list(whole.tables) and whole.tables
    for kind, parts in gathered.items():
        assert numpy.array_equal(numpy.concatenate(parts), whole.tables[kind]), kind
        assert len(parts) > 1 or len(whole.tables[kind]) <= 5000

    with pytest.raises(FileNotFoundError):
        tavik.iter_batches(tmp_path / "missing.log")


def test_convert_refuses_csv_options_for_vantrel_as_the_command_line_does(tmp_path):
    (tmp_path / "a.log").write_bytes(MIXED)
    for option in ({"time": "msec"}, {"time": "time"}, {"rows": 10}):
        with pytest.raises(ValueError, match=f"option {next(iter(option))} needs format='csv'"):
            tavik.convert(tmp_path / "a.log", out=tmp_path / "out", **option)
    assert not (tmp_path / "out").exists()
