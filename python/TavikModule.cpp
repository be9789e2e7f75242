// The compiled part of the `tavik` package: decoding a device log into numpy tables. The
// package's Python code checks the arguments and documents the API.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "convert/ConversionJob.h"
#include "python/InterruptWatch.h"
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

// A path with a NUL byte would name a shorter path than the caller's: refused as Python's own
// file functions refuse it.
void CheckPath(const std::string& path, const char* argument) {
    if (path.find('\0') != std::string::npos) {
        throw py::value_error(std::string(argument) + ": embedded null byte");
    }
}

py::tuple ReadPath(const py::bytes& encodedPath, const py::object& filename) {
    const std::string path = encodedPath;
    CheckPath(path, "tavik.read: path");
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
        // Ctrl-C while the open waited (a FIFO with no writer yet) ends the open with EINTR.
        if (failure->code == EINTR && PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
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

// A Python buffer's bytes, held for as long as they are decoded: the object cannot be resized
// or freed meanwhile. Released with the interpreter's lock held.
class HeldBytes {
  public:
    // The bytes of a buffer that is one contiguous piece; raises (BufferError) for any other.
    explicit HeldBytes(const py::handle& object) {
        if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0) {
            throw py::error_already_set();
        }
    }
    HeldBytes(const HeldBytes&) = delete;
    HeldBytes& operator=(const HeldBytes&) = delete;
    ~HeldBytes() { PyBuffer_Release(&view_); }

    std::span<const std::uint8_t> Bytes() const {
        return {static_cast<const std::uint8_t*>(view_.buf), static_cast<std::size_t>(view_.len)};
    }

  private:
    Py_buffer view_{};
};

// What read() returned, as one contiguous piece of bytes: a copy where it is not one (a reversed
// numpy view), so that no byte outside it is ever read.
py::object ContiguousBytes(const py::object& got) {
    if (!PyObject_CheckBuffer(got.ptr())) {
        throw py::type_error("tavik.read: source must be opened in binary mode ('rb')");
    }
    PyObject* const contiguous = PyMemoryView_GetContiguous(got.ptr(), PyBUF_READ, 'C');
    if (contiguous == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(contiguous);
}

// readinto's answer checked against the block it was given: a file object written in Python can
// return anything.
std::size_t CheckedCount(const py::object& count, std::size_t blockSize) {
    if (count.is_none()) {
        throw py::value_error("tavik.read: source is a non-blocking stream that has no data ready");
    }
    if (!PyLong_Check(count.ptr()) || PyBool_Check(count.ptr())) {
        throw py::type_error("tavik.read: readinto() must return an int, not " +
                             std::string(py::str(py::type::handle_of(count).attr("__name__"))));
    }
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
    if (overflow != 0 || value < 0 || static_cast<unsigned long long>(value) > blockSize) {
        throw py::value_error("tavik.read: readinto() returned " + std::string(py::str(count)) +
                              " for a buffer of " + std::to_string(blockSize) + " bytes");
    }
    return static_cast<std::size_t>(value);
}

// A binary file object, read with readinto where it has one so that no bytes object is made
// per block; KeyboardInterrupt and the stream's own errors come from its calls.
py::tuple ReadStream(const py::object& stream) {
    LogTableReader reader;
    const bool hasReadinto = py::hasattr(stream, "readinto");
    py::object block;
    if (hasReadinto) {
        block = py::bytearray(std::string(StreamBlockSize, '\0'));
    }
    for (;;) {
        py::object source;  // what the bytes below belong to
        std::size_t size = 0;
        if (hasReadinto) {
            const py::object count = stream.attr("readinto")(block);
            if (py::len(block) != StreamBlockSize) {
                throw py::value_error("tavik.read: readinto() resized the buffer it was given");
            }
            size = CheckedCount(count, StreamBlockSize);
            source = block;
        } else {
            source = ContiguousBytes(stream.attr("read")(StreamBlockSize));
        }
        const HeldBytes held(source);
        if (!hasReadinto) {
            size = held.Bytes().size();
        }
        if (size == 0) {
            break;
        }
        // A stream written in C runs no Python code that would see Ctrl-C: look here.
        if (PyErr_CheckSignals() != 0) {
            throw py::error_already_set();
        }
        const py::gil_scoped_release unlocked;
        reader.Feed(held.Bytes().first(size));
    }
    {
        const py::gil_scoped_release unlocked;
        reader.Finish();
    }
    return Result(reader);
}

std::string_view OperationName(FileError::Operation operation) {
    switch (operation) {
        case FileError::Operation::Open:
            return "open";
        case FileError::Operation::Create:
            return "create";
        case FileError::Operation::Read:
            return "read";
        case FileError::Operation::Write:
            return "write";
        case FileError::Operation::Close:
            return "close";
    }
    return "use";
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
    for (const std::string& source : sources) {
        CheckPath(source, "tavik.convert: paths");
    }
    if (request.outputFolder) {
        CheckPath(*request.outputFolder, "tavik.convert: out");
    }
    PythonJobEvents events(std::move(sources), progress);
    {
        const InterruptWatch watch(events.Flags());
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
        for (const std::string& piece : result.pieces) {
            pieces.append(py::bytes(piece));
        }
        py::object error = py::none();
        if (result.error) {
            error = py::make_tuple(std::string(OperationName(result.error->operation)),
                                   result.error->code, py::bytes(result.error->path));
        }
        results.append(
            py::make_tuple(py::bytes(result.sourcePath), std::string(StatusName(result.status)),
                           result.records, result.skippedRecords, result.skippedBytes,
                           py::bytes(result.destination), pieces, result.pieceKinds, error));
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
    // A reading thread that cannot be started (a process or memory limit) is an OSError, as
    // Python's own threading module raises it; memory running out a MemoryError that says so.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) {
                std::rethrow_exception(thrown);
            }
        } catch (const std::system_error& error) {
            const py::object raised = py::reinterpret_borrow<py::object>(PyExc_OSError)(
                error.code().value(), "cannot start a thread: " + error.code().message());
            PyErr_SetObject(PyExc_OSError, raised.ptr());
        } catch (const std::bad_alloc&) {
            PyErr_SetString(PyExc_MemoryError, "not enough memory to read the log");
        }
    });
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
