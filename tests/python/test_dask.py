import filecmp
import os

import pytest

import tavik

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")
import tavik.dask  # noqa: E402  (needs dask)


@pytest.fixture(scope="module")
def client():
    # Worker processes, as on a cluster: the results cross a process boundary.
    cluster = distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    )
    with distributed.Client(cluster) as client:
        yield client
    cluster.close()


@pytest.fixture
def logs(tmp_path, built_tool):
    paths = []
    for seed, profile in enumerate(["mixed", "interleaved", "binary", "text", "noise"], start=1):
        path = tmp_path / f"{profile}.log"
        os.system(f"'{built_tool('TAVIK_GEN_DEVLOG')}' --profile {profile} --size 20K "
                  f"--seed {seed} -o '{path}' 2>/dev/null")
        paths.append(str(path))
    return paths


def test_convert_logs_on_a_cluster_gives_what_convert_gives(client, logs, tmp_path):
    local, spread = tmp_path / "local", tmp_path / "spread"
    expected = tavik.convert(logs, format="csv", rows=500, out=local)
    results = tavik.dask.convert_logs(logs, format="csv", rows=500, out=spread, batches=3)
    assert [r.source for r in results] == [r.source for r in expected]
    for got, want in zip(results, expected):
        assert (got.status, got.records, got.skipped_records, got.skipped_bytes) == (
            want.status, want.records, want.skipped_records, want.skipped_bytes)
        assert [os.path.basename(p.path) for p in got.pieces] == [
            os.path.basename(p.path) for p in want.pieces]
        for g, w in zip(got.pieces, want.pieces):
            assert filecmp.cmp(g.path, w.path, shallow=False)


def test_convert_logs_without_a_cluster_and_with_nothing_to_do(logs, tmp_path):
    assert tavik.dask.convert_logs([]) == []
    results = tavik.dask.convert_logs(logs[:2], out=tmp_path / "out", batches=1)
    assert [r.status for r in results] == [r.status for r in tavik.convert(logs[:2], out=tmp_path / "again")]


@pytest.mark.parametrize("options, word", [
    ({"format": "xlsx"}, "format"),
    ({"batches": 0}, "batches"),
    ({"progress": print}, "progress"),
])
def test_convert_logs_refuses_wrong_options(logs, tmp_path, options, word):
    with pytest.raises(ValueError, match=word):
        tavik.dask.convert_logs(logs, out=tmp_path / "out", **options)


@pytest.mark.parametrize("choice", [{"kind": "ags"}, {"kind": "adin"}, {"signal": "acceleration"}])
def test_read_logs_holds_each_logs_table_in_order(client, logs, choice):
    pandas = pytest.importorskip("pandas")
    frame = tavik.dask.read_logs(logs, files_per_partition=2, **choice)
    assert frame.npartitions == 3
    got = frame.compute()
    assert list(got.dtypes) == list(frame._meta.dtypes)  # the meta given is what comes
    parts = []
    for path in logs:
        log = tavik.read(path)
        table = log.signal(choice["signal"]) if "signal" in choice else log.tables[choice["kind"]]
        part = tavik.to_frame(table, index=False)
        part.insert(0, "source", path)
        parts.append(part)
    want = pandas.concat(parts, ignore_index=True)
    pandas.testing.assert_frame_equal(got.reset_index(drop=True), want, check_dtype=False)
    assert len(got) > 0


@pytest.mark.parametrize("arguments, error", [
    ({}, ValueError),
    ({"kind": "ags", "signal": "acceleration"}, ValueError),
    ({"kind": "nonsense"}, KeyError),
    ({"signal": "speed"}, KeyError),
    ({"kind": "ags", "files_per_partition": 0}, ValueError),
])
def test_read_logs_refuses_wrong_choices_at_once(logs, arguments, error):
    with pytest.raises(error):
        tavik.dask.read_logs(logs, **arguments)
