# The compiled part of the package; see tavik/__init__.py for the API.
import numpy

_Result = tuple[dict[str, numpy.ndarray], int, int, int, str]

TABLE_COLUMNS: list[tuple[str, list[str]]]

def read_path(encoded_path: bytes, filename: object) -> _Result: ...
def read_buffer(data: bytes | bytearray | memoryview) -> _Result: ...
def read_stream(stream: object) -> _Result: ...

_ConvertResult = tuple[bytes, str, int, int, int, bytes, list[bytes], list[str], tuple[str, int, bytes] | None]

def convert(
    sources: list[bytes],
    csv: bool,
    msec: bool,
    rows: int,
    out: bytes | None,
    per_kind: bool,
    progress: object,
) -> list[_ConvertResult]: ...
