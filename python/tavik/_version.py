"""The version of the tavik module (the wheel and `tavik.__version__` read it here)."""

__version__ = "2.0.0"
