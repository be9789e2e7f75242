import subprocess
import sys


def test_the_plot_example_draws_the_shipped_motion_log(tmp_path, source_dir):
    picture = tmp_path / "motion.png"
    subprocess.run(
        [sys.executable, source_dir / "examples" / "plot_motion.py", "--output", picture],
        check=True,
        env={"MPLBACKEND": "Agg", "MPLCONFIGDIR": str(tmp_path), "PYTHONPATH": ":".join(sys.path)},
    )
    assert picture.read_bytes().startswith(b"\x89PNG")
