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
#include "fileio/ThreadData.h"
#include "python/InterruptWatch.h"
#include "python/LogBatches.h"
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

// The time columns are named with their unit, as numpy users expect of a number: the running
// time, the device's own stamp, and the clock's mark.
py::dtype RowType(const KindTable& table) {
    const RowLayout layout = RowLayoutOf(table);
    py::list names;
    py::list formats;
    py::list offsets;
    const auto column = [&](std::string_view name, const char* format, std::size_t offset) {
        names.append(std::string(name));
        formats.append(format);
        offsets.append(offset);
    };
    column(MsTimeColumnName, "<i8", 0);
    column("stamp_ms", "<u4", layout.stampOffset);
    column("time_mark", "u1", layout.markOffset);
    if (table.hasChannel) {
        column(ChannelColumnName, "u1", layout.channelOffset);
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

py::dict CountsOf(LogTableReader& reader) {
    const LogCounts counts = reader.Counts();
    py::dict result;
    result["records"] = counts.records;
    result["skipped_records"] = counts.skippedRecords;
    result["skipped_bytes"] = counts.skippedBytes;
    result["values_cut"] = counts.valuesCut;
    result["status"] = std::string(StatusName(counts.status));
    return result;
}

// A new reference from the C API, or the MemoryError (or other) it set.
py::object Checked(PyObject* made) {
    if (made == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(made);
}

// py::list() reports no memory as a RuntimeError; Python code expects MemoryError.
py::list NewList() {
    return Checked(PyList_New(0));
}

py::dict Result(LogTableReader& reader) {
    py::dict result = CountsOf(reader);
    result["tables"] = TakeTables(reader.Rows());
    py::list replies = NewList();
    for (const SkipNotes::ReplyNote& reply : reader.Notes().Replies()) {
        replies.append(Checked(Py_BuildValue(
            "(KN)", static_cast<unsigned long long>(reply.offset),
            Checked(PyBytes_FromStringAndSize(reply.bytes.data(),
                                              static_cast<Py_ssize_t>(reply.bytes.size())))
                .release()
                .ptr())));
    }
    py::list spans = NewList();
    for (const SkipNotes::SkippedSpan& span : reader.Notes().Spans()) {
        spans.append(Checked(Py_BuildValue("(KK)", static_cast<unsigned long long>(span.offset),
                                           static_cast<unsigned long long>(span.length))));
    }
    result["replies"] = replies;
    result["skipped_spans"] = spans;
    return result;
}

// The selection that Python's read() checked: table names, running-time bounds in ms.
RowSelection SelectionOf(const std::optional<std::vector<std::string>>& kinds,
                         std::optional<std::int64_t> start, std::optional<std::int64_t> stop) {
    RowSelection selection;
    if (kinds) {
        selection.tables.fill(false);
        for (const std::string& kind : *kinds) {
            const std::optional<int> table = KindTableNamed(kind);
            if (!table) {
                throw py::value_error("kinds: no table is named '" + kind + "'");
            }
            selection.tables[static_cast<std::size_t>(*table)] = true;
        }
    }
    selection.startMs = start.value_or(selection.startMs);
    selection.stopMs = stop.value_or(selection.stopMs);
    return selection;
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

py::dict ReadPath(const py::bytes& encodedPath, const py::object& filename,
                  const RowSelection& selection) {
    const std::string path = encodedPath;
    CheckPath(path, "tavik.read: path");
    LogTableReader reader(selection);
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

py::dict ReadBuffer(const py::buffer& data, const RowSelection& selection) {
    const py::buffer_info info = data.request();
    if (info.ndim != 1 || info.itemsize != 1 || info.strides[0] != 1) {
        throw py::type_error("tavik.read_buffer: data must be contiguous bytes");
    }
    LogTableReader reader(selection);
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
py::dict ReadStream(const py::object& stream, const RowSelection& selection) {
    LogTableReader reader(selection);
    const bool hasReadinto = py::hasattr(stream, "readinto");
    py::object block;
    if (hasReadinto) {
        // Not filled: readinto writes what it reports, and only that is read.
        block = py::reinterpret_steal<py::object>(
            PyByteArray_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(StreamBlockSize)));
        if (!block) {
            throw py::error_already_set();
        }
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

// The conversion of the command line, on the calling thread with the interpreter's lock
// released. Paths are file-system bytes both ways; one dict per source.
py::list Convert(std::vector<std::string> sources, OutputFormat format, CsvTimeStyle timeStyle,
                 std::uint32_t rows, std::optional<std::string> out, bool perKind,
                 const py::object& progress) {
    ConversionRequest request;
    request.format = format;
    request.csv = CsvOptions{rows, timeStyle};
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
        for (const OutputPiece& output : result.pieces) {
            py::dict piece;
            piece["path"] = py::bytes(output.path);
            piece["kind"] =
                output.kind.empty() ? py::object(py::none()) : py::object(py::str(output.kind));
            pieces.append(piece);
        }
        py::dict row;
        row["source"] = py::bytes(result.sourcePath);
        row["status"] = std::string(StatusName(result.status));
        row["records"] = result.records;
        row["skipped_records"] = result.skippedRecords;
        row["skipped_bytes"] = result.skippedBytes;
        row["values_cut"] = result.valuesCut;
        row["destination"] = py::bytes(result.destination);
        row["pieces"] = pieces;
        row["error"] = py::none();
        if (result.error) {
            py::dict error;
            error["operation"] = std::string(OperationName(result.error->operation));
            error["errno"] = result.error->code;
            error["path"] = py::bytes(result.error->path);
            row["error"] = error;
        }
        results.append(row);
    }
    return results;
}

// A log file's batches for Python's iteration: each next() gives the tables of one batch.
class Batches {
  public:
    Batches(const py::bytes& encodedPath, py::object filename, const RowSelection& selection,
            std::size_t batchRows)
        : batches_(selection, batchRows), filename_(std::move(filename)) {
        const std::string path = encodedPath;
        CheckPath(path, "tavik.iter_batches: path");
        std::optional<FileError> failure;
        {
            const py::gil_scoped_release unlocked;
            failure = batches_.Open(path);
        }
        if (failure) {
            if (failure->code == EINTR && PyErr_CheckSignals() != 0) {
                throw py::error_already_set();
            }
            RaiseOsError(failure->code, filename_);
        }
    }

    py::dict Next() {
        if (busy_) {
            throw py::value_error("tavik.iter_batches: read by two threads at once");
        }
        for (;;) {
            if (batches_.Done() && batches_.Reader().Rows().MostRows() == 0) {
                throw py::stop_iteration();
            }
            bool interrupted = false;
            std::optional<FileError> failure;
            busy_ = true;
            {
                const py::gil_scoped_release unlocked;
                failure = batches_.Step([&] { return interrupted = InterruptPending(); });
            }
            busy_ = false;
            if (interrupted) {
                throw py::error_already_set();
            }
            if (failure) {
                RaiseOsError(failure->code, filename_);
            }
            py::dict tables = TakeTables(batches_.Reader().Rows());
            if (!tables.empty()) {
                return tables;
            }
        }
    }

    py::dict Counts() { return CountsOf(batches_.Reader()); }

    void Close() {
        const py::gil_scoped_release unlocked;
        batches_.Close();
    }

  private:
    LogBatches batches_;
    py::object filename_;
    bool busy_ = false;
};

// Each table's row type by its name, in table order.
py::dict TableTypes() {
    py::dict tables;
    for (const KindTable& table : KindTables) {
        tables[py::str(std::string(table.name))] = RowType(table);
    }
    return tables;
}

}  // namespace

// Every call that reads or converts makes the calling thread's C++ data first, while there is
// memory for it (see MakeThreadDataNow): any Python thread may be the caller.
struct ThreadDataMade {
    ThreadDataMade() { MakeThreadDataNow(); }
};
using MakesThreadData = py::call_guard<ThreadDataMade>;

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
    py::enum_<OutputFormat>(module, "OutputFormat")
        .value("VANTREL", OutputFormat::Vantrel)
        .value("CSV", OutputFormat::Csv);
    py::enum_<CsvTimeStyle>(module, "TimeStyle")
        .value("TIME_OF_DAY", CsvTimeStyle::TimeOfDay)
        .value("MS_SINCE_MIDNIGHT", CsvTimeStyle::MsSinceMidnight);
    py::class_<RowSelection>(module, "Selection")
        .def(py::init(&SelectionOf), py::arg("kinds") = py::none(), py::arg("start") = py::none(),
             py::arg("stop") = py::none(),
             "The tables to keep (names) and the running time [start, stop) in ms.");
    module.def("read_path", &ReadPath, py::arg("encoded_path"), py::arg("filename"),
               py::arg("selection"), MakesThreadData(),
               "Reads the log file at encoded_path (file-system bytes); errors name filename.\n"
               "Returns a dict: tables, records, skipped_records, skipped_bytes, status.");
    module.def("read_buffer", &ReadBuffer, py::arg("data"), py::arg("selection"), MakesThreadData(),
               "Reads a log held in a bytes-like object; returns as read_path.");
    module.def("read_stream", &ReadStream, py::arg("stream"), py::arg("selection"),
               MakesThreadData(),
               "Reads a log from a binary file object to its end; returns as read_path.");
    py::class_<Batches>(module, "Batches")
        .def(py::init<const py::bytes&, py::object, const RowSelection&, std::size_t>(),
             py::arg("encoded_path"), py::arg("filename"), py::arg("selection"),
             py::arg("batch_rows"), MakesThreadData())
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &Batches::Next, MakesThreadData(),
             "The next batch's tables (a dict, as read_path's).")
        .def("counts", &Batches::Counts, "The counts so far: the whole log's after the end.")
        .def("close", &Batches::Close, "Stops reading and closes the file.");
    module.def("convert", &Convert, py::arg("sources"), py::arg("format"), py::arg("time_style"),
               py::arg("rows"), py::arg("out"), py::arg("per_kind"), py::arg("progress"),
               MakesThreadData(),
               "Converts the sources (file-system bytes) as tavik-convert does; returns a dict\n"
               "per source: source, status, records, skipped_records, skipped_bytes,\n"
               "destination, pieces ({path, kind}), error (None or {operation, errno, path}).");
    module.attr("TABLE_DTYPES") = TableTypes();
}
