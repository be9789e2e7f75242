// The compiled part of the `tavik` package: decoding a device log into numpy tables. The
// package's Python code checks the arguments and documents the API.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <string>

#include "convert/ConversionJob.h"
#include "python/LogTableReader.h"
#include "python/PythonJobEvents.h"

namespace py = pybind11;

namespace {

constexpr std::size_t StreamBlockSize = 1024 * 1024;

// Asked between blocks while the interpreter's lock is released: takes it to let Python run
// its signal handlers, so that Ctrl-C raises KeyboardInterrupt in the caller.
bool InterruptPending() {
    const py::gil_scoped_acquire gil;
    return PyErr_CheckSignals() != 0;
}

// The time column is named with its unit, as numpy users expect of a number.
py::dtype RowType(const KindTable& table) {
    const RowLayout layout = RowLayoutOf(table);
    py::list names;
    py::list formats;
    py::list offsets;
    names.append("time_ms");
    formats.append("<u4");
    offsets.append(0);
    if (table.hasChannel) {
        names.append(std::string(ChannelColumnName));
        formats.append("u1");
        offsets.append(layout.channelOffset);
    }
    for (int i = 0; i < table.valueCount; ++i) {
        names.append(std::string(table.valueNames[static_cast<std::size_t>(i)]));
        formats.append("<i2");
        offsets.append(layout.valuesOffset + 2 * static_cast<std::size_t>(i));
    }
    return py::dtype(names, formats, offsets, static_cast<py::ssize_t>(layout.rowSize));
}

// The tables that have rows, in table order, each array owning its rows' block.
py::dict TakeTables(KindRows& rows) {
    py::dict tables;
    for (int i = 0; i < KindTableCount; ++i) {
        const std::size_t count = rows.Rows(i);
        if (count == 0) {
            continue;
        }
        const KindTable& table = KindTables[static_cast<std::size_t>(i)];
        auto block = std::make_unique<RowBlock>(rows.Release(i));
        void* const data = block->data;
        const py::capsule owner(block.get(), [](void* handed) {
            const std::unique_ptr<RowBlock> held(static_cast<RowBlock*>(handed));
            FreeRowBlock(*held);
        });
        block.release();  // the capsule owns it now
        tables[py::str(std::string(table.name))] =
            py::array(RowType(table), {static_cast<py::ssize_t>(count)},
                      {static_cast<py::ssize_t>(RowLayoutOf(table).rowSize)}, data, owner);
    }
    return tables;
}

py::tuple Result(LogTableReader& reader) {
    const LogCounts counts = reader.Counts();
    return py::make_tuple(TakeTables(reader.Rows()), counts.records, counts.skippedRecords,
                          counts.skippedBytes, std::string(StatusName(counts.status)));
}

[[noreturn]] void RaiseOsError(int error, const py::object& filename) {
    errno = error;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, filename.ptr());
    throw py::error_already_set();
}

py::tuple ReadPath(const py::bytes& encodedPath, const py::object& filename) {
    const std::string path = encodedPath;
    LogTableReader reader;
    std::optional<FileError> failure;
    bool interrupted = false;
    {
        const py::gil_scoped_release unlocked;
        failure = ReadFileInto(path, reader, [&] { return interrupted = InterruptPending(); });
    }
    if (interrupted) {
        throw py::error_already_set();
    }
    if (failure) {
        RaiseOsError(failure->code, filename);
    }
    return Result(reader);
}

py::tuple ReadBuffer(const py::buffer& data) {
    const py::buffer_info info = data.request();
    if (info.ndim != 1 || info.itemsize != 1 || info.strides[0] != 1) {
        throw py::type_error("tavik.read: source must be contiguous bytes");
    }
    LogTableReader reader;
    bool interrupted = false;
    {
        const py::gil_scoped_release unlocked;
        ReadMemoryInto(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(info.ptr),
                                                     static_cast<std::size_t>(info.size)),
                       reader, [&] { return interrupted = InterruptPending(); });
    }
    if (interrupted) {
        throw py::error_already_set();
    }
    return Result(reader);
}

// A binary file object, read with readinto where it has one so that no bytes object is made
// per block; KeyboardInterrupt and the stream's own errors come from its calls.
py::tuple ReadStream(const py::object& stream) {
    LogTableReader reader;
    const bool hasReadinto = py::hasattr(stream, "readinto");
    py::bytearray block(nullptr, 0);
    if (hasReadinto) {
        block = py::bytearray(std::string(StreamBlockSize, '\0'));
    }
    for (;;) {
        py::buffer_info info;
        py::object got;  // keeps a read() result alive while it is decoded
        std::size_t size = 0;
        if (hasReadinto) {
            const py::object count = stream.attr("readinto")(block);
            if (count.is_none()) {
                throw py::value_error(
                    "tavik.read: source is a non-blocking stream that has no data ready");
            }
            size = count.cast<std::size_t>();
            info = py::buffer(block).request();
        } else {
            got = stream.attr("read")(StreamBlockSize);
            if (!PyObject_CheckBuffer(got.ptr())) {
                throw py::type_error("tavik.read: source must be opened in binary mode ('rb')");
            }
            info = py::reinterpret_borrow<py::buffer>(got).request();
            size = static_cast<std::size_t>(info.size * info.itemsize);
        }
        if (size == 0) {
            break;
        }
        // A stream written in C runs no Python code that would see Ctrl-C: look here.
        if (PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
        const py::gil_scoped_release unlocked;
        reader.Feed(
            std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(info.ptr), size));
    }
    {
        const py::gil_scoped_release unlocked;
        reader.Finish();
    }
    return Result(reader);
}

// The conversion of the command line, on the calling thread with the interpreter's lock
// released. Paths are file-system bytes both ways.
py::list Convert(std::vector<std::string> sources, bool csv, bool msec, std::uint32_t rows,
                 std::optional<std::string> out, bool perKind, const py::object& progress) {
    ConversionRequest request;
    request.format = csv ? OutputFormat::Csv : OutputFormat::Vantrel;
    request.csv = CsvOptions{rows, msec ? CsvTimeStyle::MsSinceMidnight : CsvTimeStyle::TimeOfDay};
    request.outputFolder = std::move(out);
    request.perKind = perKind;
    PythonJobEvents events(std::move(sources), progress);
    {
        const py::gil_scoped_release unlocked;
        ConversionJob(request, events).Run();
    }
    if (events.Stopper()) {
        events.Stopper()->restore();
        throw py::error_already_set();
    }
    py::list results;
    for (const FileResult& result : events.Results()) {
        py::list pieces;
        py::list kinds;  // a per-kind conversion's only
        for (const OutputPiece& piece : result.pieces) {
            pieces.append(py::bytes(piece.path));
            if (!piece.kind.empty()) {
                kinds.append(piece.kind);
            }
        }
        py::object error = py::none();
        if (result.error) {
            error = py::make_tuple(std::string(OperationName(result.error->operation)),
                                   result.error->code, py::bytes(result.error->path));
        }
        results.append(py::make_tuple(py::bytes(result.sourcePath),
                                      std::string(StatusName(result.status)), result.records,
                                      result.skippedRecords, result.skippedBytes,
                                      py::bytes(result.destination), pieces, kinds, error));
    }
    return results;
}

// Each table's name and column names, as its arrays' dtype names them.
py::list TableColumns() {
    py::list tables;
    for (const KindTable& table : KindTables) {
        tables.append(
            py::make_tuple(std::string(table.name), py::list(RowType(table).attr("names"))));
    }
    return tables;
}

}  // namespace

PYBIND11_MODULE(_core, module) {
    module.doc() = "Decodes Tavik device logs into one numpy table per record kind.";
    module.def("read_path", &ReadPath, py::arg("encoded_path"), py::arg("filename"),
               "Reads the log file at encoded_path (file-system bytes); errors name filename.\n"
               "Returns (tables, records, skipped_records, skipped_bytes, status).");
    module.def("read_buffer", &ReadBuffer, py::arg("data"),
               "Reads a log held in a bytes-like object; returns as read_path.");
    module.def("read_stream", &ReadStream, py::arg("stream"),
               "Reads a log from a binary file object to its end; returns as read_path.");
    module.def("convert", &Convert, py::arg("sources"), py::arg("csv"), py::arg("msec"),
               py::arg("rows"), py::arg("out"), py::arg("per_kind"), py::arg("progress"),
               "Converts the sources (file-system bytes) as tavik-convert does; returns one\n"
               "(source, status, records, skipped_records, skipped_bytes, destination, pieces,\n"
               "piece_kinds, error) per source, error being None or (operation, errno, path).");
    module.attr("TABLE_COLUMNS") = TableColumns();
}
