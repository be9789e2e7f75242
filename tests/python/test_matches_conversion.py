"""The tables of a log hold exactly the records of its interleaved conversion."""

import csv
import json
import subprocess

import numpy
import pytest

import tavik


def run(*command):
    return subprocess.run([str(part) for part in command], check=True, capture_output=True, text=True).stdout


def device_columns(kind):
    """A table's columns as the files have them: the device's stamp, the channel, the values."""
    return ("stamp_ms",) + tavik.TABLE_COLUMNS[kind][3:]


# The Vantrel header keeps the format's own names, upper case where the tables' are not.
VANTREL_NAMES = {"ad": "AD", "di": "DI", "temp": "TEMP"}


def per_kind_csv_tables(pieces):
    """The rows of a --per-kind CSV conversion (-t msec) per kind, each piece's header checked:
    the tables' column names, the time column named for milliseconds."""
    rows = {}
    for piece in pieces:
        with open(piece["path"], newline="") as lines:
            header, *body = list(csv.reader(lines))
        assert tuple(header) == ("time_ms",) + device_columns(piece["kind"])[1:]
        rows.setdefault(piece["kind"], []).extend(tuple(map(int, fields)) for fields in body)
    return rows


def per_kind_vantrel_tables(pieces):
    """The rows of a --per-kind Vantrel conversion per kind, the channel taken from the name."""
    rows = {}
    for piece in pieces:
        header, data = open(piece["path"], newline="").read().split("\r\n$data\r\n")
        columns = device_columns(piece["kind"])
        values = [VANTREL_NAMES.get(name, name) for name in columns[1:] if name != "channel"]
        assert header.split("\r\n")[:-1] == ["$var time msec"] + [f"$var {v} short" for v in values]
        channel = (int(piece["path"].rsplit("_", 1)[1].split(".")[0]),) if "channel" in columns else ()
        for line in data.split("\r\n")[:-1]:
            time_ms, *fields = map(int, line.split(","))
            rows.setdefault(piece["kind"], []).append((time_ms,) + channel + tuple(fields))
    return rows


def by_channel(tables):
    """The rows of the kinds with a channel split by it, each channel's in their order."""
    split = {}
    for kind, rows in tables.items():
        has_channel = "channel" in tavik.TABLE_COLUMNS[kind]
        for row in rows:
            split.setdefault((kind, row[1] if has_channel else None), []).append(row)
    return split


def interleaved_tables(csv_path):
    """The CSV lines of a conversion with -t msec, gathered per kind word."""
    rows = {}
    with open(csv_path, newline="") as lines:
        for fields in csv.reader(lines):
            kind, channel, time_ms, *values = fields
            row = (int(time_ms),) + ((int(channel),) if channel else ()) + tuple(map(int, values))
            rows.setdefault(kind, []).append(row)
    return rows


@pytest.mark.parametrize("profile", ["mixed", "binary", "text", "noise"])
def test_tables_hold_the_records_of_the_interleaved_csv(profile, tmp_path, built_tool):
    log_path = tmp_path / f"{profile}.log"
    subprocess.run(
        [built_tool("TAVIK_GEN_DEVLOG"), "--profile", profile, "--size", "3M", "--seed", "7", "-o", log_path],
        check=True,
        capture_output=True,
    )
    converted = subprocess.run(
        [built_tool("TAVIK_CONVERT"), "-f", "csv", "-t", "msec", "--json", "-o", tmp_path / "out", log_path],
        check=True,
        capture_output=True,
        text=True,
    )
    result = json.loads(converted.stdout)
    log = tavik.read(log_path)

    assert (log.status, log.records, log.skipped_records, log.skipped_bytes) == (
        result["status"],
        result["records"],
        result["skippedRecords"],
        result["skippedBytes"],
    )
    expected = interleaved_tables(result["destination"])
    assert list(log.tables) == [name for name in tavik.TABLE_COLUMNS if name in expected]
    for name, rows in expected.items():
        table = log.tables[name]
        assert table.dtype.names == tavik.TABLE_COLUMNS[name]
        stamped = table[list(device_columns(name))]
        assert stamped.tolist() == rows, name
        # The running time never goes backwards, and a record keeps its stamp's time of day
        # unless the clock marked it.
        assert (numpy.diff(table["time_ms"]) >= 0).all(), name
        plain = table["time_mark"] == 0
        assert numpy.array_equal(table["time_ms"][plain] % 86_400_000, table["stamp_ms"][plain] % 86_400_000) or (
            table["time_mark"] == tavik.TIME_NEW_SEGMENT
        ).any(), name
    if profile == "mixed":
        assert set(log.tables) == set(tavik.TABLE_COLUMNS), "the mixed log has every kind"

    # The same records again in the files of a per-kind conversion, in both formats.
    # -t and -s belong to CSV alone.
    for format, tables_of, options in (
        ("csv", per_kind_csv_tables, ("-t", "msec", "-s", "5000")),
        ("vantrel", per_kind_vantrel_tables, ()),
    ):
        output = run(built_tool("TAVIK_CONVERT"), "--per-kind", "-f", format, *options, "--json",
                     "-o", tmp_path / format, log_path)
        per_kind = json.loads(output)
        assert {k: per_kind[k] for k in ("status", "records", "skippedRecords", "skippedBytes")} == {
            k: result[k] for k in ("status", "records", "skippedRecords", "skippedBytes")
        }
        found = tables_of(per_kind["pieces"])
        expected_here = expected
        if format == "vantrel":  # a file per channel: compare the channels' rows, each in log order
            found, expected_here = by_channel(found), by_channel(expected)
        assert found == expected_here, format
