"""Builds the compiled part of the `tavik` wheel with CMake; pyproject.toml holds the rest."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    """Configures the `wheel` preset for this interpreter and builds only the module."""

    def build_extension(self, ext: Extension) -> None:
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        subprocess.run(
            ["cmake", "--preset", "wheel", "-B", str(build_dir),
             f"-DPython3_EXECUTABLE={sys.executable}"],
            cwd=ROOT, check=True)
        subprocess.run(
            ["cmake", "--build", str(build_dir), "--target", "tavik_python_core",
             "-j", str(os.cpu_count() or 1)],
            check=True)
        built = build_dir / "python" / "tavik" / pathlib.Path(self.get_ext_filename("_core")).name
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(built, target)


# setuptools does not make the folder for its package metadata itself.
(ROOT / "build-wheel").mkdir(exist_ok=True)

setup(
    ext_modules=[Extension("tavik._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Apart from CMake's own build folders.
    options={"build": {"build_base": "build-wheel"}, "egg_info": {"egg_base": "build-wheel"}},
)
