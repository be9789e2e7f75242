"""The tables of a log hold exactly the records of its interleaved conversion."""

import csv
import json
import subprocess

import numpy
import pytest

import tavik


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
        assert numpy.array_equal(table, numpy.array(rows, dtype=table.dtype)), name
    if profile == "mixed":
        assert set(log.tables) == set(tavik.TABLE_COLUMNS), "the mixed log has every kind"
