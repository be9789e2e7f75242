import _thread
import json
import pathlib
import subprocess

import pytest

import tavik
from test_read import MIXED


@pytest.fixture
def log(tmp_path):
    path = tmp_path / "run.log"
    path.write_bytes(MIXED * 50)
    return path


@pytest.mark.parametrize(
    "options, arguments",
    [
        ({}, []),
        ({"format": "csv", "time": "msec"}, ["-f", "csv", "-t", "msec"]),
        ({"format": "csv", "rows": 120, "per_kind": True}, ["-f", "csv", "-s", "120", "--per-kind"]),
        ({"per_kind": True}, ["--per-kind"]),
    ],
)
def test_convert_writes_what_the_command_line_writes(log, tmp_path, built_tool, options, arguments):
    [result] = tavik.convert(log, out=tmp_path / "py", **options)
    command = [built_tool("TAVIK_CONVERT"), *arguments, "--json", "-o", str(tmp_path / "cli"), str(log)]
    expected = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)

    assert (result.source, result.status, result.records, result.skipped_records, result.skipped_bytes,
            result.values_cut) == (
        str(log),
        expected["status"],
        expected["records"],
        expected["skippedRecords"],
        expected["skippedBytes"],
        expected["valuesCut"],
    )
    cli_pieces = [(p["path"], p["kind"]) if isinstance(p, dict) else (p, None) for p in expected["pieces"]]
    assert len(result.pieces) == len(cli_pieces)
    assert (len(result.pieces) > 1) == bool(options.get("per_kind"))
    for piece, (cli_path, cli_kind) in zip(result.pieces, cli_pieces):
        assert pathlib.Path(piece.path).name == pathlib.Path(cli_path).name
        assert piece.kind == cli_kind
        assert pathlib.Path(piece.path).read_bytes() == pathlib.Path(cli_path).read_bytes()
    assert result.destination == result.pieces[-1].path


def test_convert_counts_the_values_cut_to_fit(tmp_path):
    path = tmp_path / "cut.log"
    path.write_bytes(b"adin,300,00000001,40000\r\nsens,,00000002,1,2,-70000\r\n")
    [result] = tavik.convert(path, format="csv")
    assert (result.status, result.records, result.values_cut) == ("Converted", 2, 3)


def test_convert_never_overwrites_and_reports_each_source(log, tmp_path):
    first, missing, second = tavik.convert([log, tmp_path / "missing.log", str(log)], format="csv")
    assert first.pieces == [tavik.Piece(str(tmp_path / "run.csv"), None)]
    assert second.pieces == [tavik.Piece(str(tmp_path / "run_001.csv"), None)]
    assert missing.status == "Error" and missing.records == 0
    assert isinstance(missing.error, FileNotFoundError)
    assert missing.error.filename == str(tmp_path / "missing.log")


def test_progress_is_called_with_index_source_and_percent(log, tmp_path):
    calls = []
    tavik.convert([log, log], out=tmp_path / "out", progress=lambda *call: calls.append(call))
    assert calls[0] == (0, str(log), 0) and calls[-1] == (1, str(log), 100)
    assert [c[2] for c in calls if c[0] == 0] == sorted(c[2] for c in calls if c[0] == 0)


def test_ctrl_c_stops_after_the_chunk_in_hand_and_keeps_what_was_written(tmp_path):
    big = tmp_path / "big.log"
    big.write_bytes(MIXED * 20000)

    def interrupt(index, source, percent):
        if percent >= 10:
            _thread.interrupt_main()

    with pytest.raises(KeyboardInterrupt):
        tavik.convert(big, format="csv", out=tmp_path / "out", progress=interrupt)
    [written] = (tmp_path / "out").iterdir()
    assert 0 < written.stat().st_size < 0.5 * 20000 * 10 * 30, "stopped early, the output kept"


@pytest.mark.parametrize(
    "arguments, named",
    [
        ({"paths": []}, "paths"),
        ({"format": "xlsx"}, "format"),
        ({"time": "sec"}, "time"),
        ({"rows": -1}, "rows"),
        ({"rows": 2**32}, "rows"),
        ({"rows": 1.5}, "rows"),
        ({"out": ""}, "out"),
        ({"progress": 5}, "progress"),
    ],
)
def test_wrong_argument_values_raise_value_error_naming_them(log, arguments, named):
    arguments = {"paths": [log], **arguments}
    with pytest.raises(ValueError, match=named):
        tavik.convert(**arguments)


def test_per_kind_outputs_take_the_next_free_name(log, tmp_path):
    taken = tmp_path / "run_sens.csv"
    taken.write_text("kept")
    [result] = tavik.convert(log, format="csv", per_kind=True)
    paths = {piece.kind: pathlib.Path(piece.path).name for piece in result.pieces}
    assert paths["sens"] == "run_sens_001.csv" and paths["adin"] == "run_adin.csv"
    assert taken.read_text() == "kept"
