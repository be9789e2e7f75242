import os
import subprocess
import sys

import tavik


def test_version_is_the_packages():
    # One version for the wheel's metadata and the module.
    from tavik import _version

    assert tavik.__version__ == _version.__version__
    assert tavik.__version__.count(".") >= 2


def test_importing_the_source_folder_names_the_missing_compiled_part(source_dir):
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    result = subprocess.run(
        [sys.executable, "-c", "import tavik"],
        cwd=source_dir / "python",
        env=env,
        capture_output=True,
        text=True,
    )
    assert result.returncode != 0
    assert "compiled part tavik._core is missing" in result.stderr
    assert "circular import" not in result.stderr
