#include "convert/ConversionJob.h"

#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "convert/OutputNaming.h"
#include "convert/OutputPlan.h"
#include "convert/TokenizingReader.h"
#include "fileio/InputFile.h"
#include "fileio/PathOps.h"

namespace {

// Whole percent of the source read so far; never above 100 though the file may grow meanwhile,
// and 0 for an empty file.
// A source without a length (a stream) reports the bytes received this often, and at a pause.
constexpr std::uint64_t StreamReportBytes = 64 * 1024;

int PercentRead(std::uint64_t bytesRead, std::uint64_t fileLength) {
    if (fileLength == 0) {
        return 0;
    }
    const double percent =
        (100.0 / static_cast<double>(fileLength)) * static_cast<double>(bytesRead);
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

// Everything one source needs, made once per run and reused for every file.
struct FileWork {
    FileWork(const ConversionRequest& request, JobEvents& events)
        : plan(PlanOutputs(request, events)), writer(*plan.writer), outputs(*plan.outputs) {}

    InputFile input;
    OutputPlan plan;
    RecordWriter& writer;
    Outputs& outputs;
    TokenizingReader reader;
    FileResult result;
    DecodeTotals totals;  // as the last chunk left them
};

class JobRun {
  public:
    JobRun(const ConversionRequest& request, JobEvents& events)
        : request_(request), events_(events), flags_(events.Flags()) {}

    void Run();

  private:
    enum class FileEnd { Reported, Closing };

    bool Closing() const { return flags_.m_bClosing.load(); }
    // The writers and the buffers of the run, made with its first file.
    void Prepare();
    // Converts one source; memory that runs out anywhere in its work ends that file as an
    // error (ENOMEM), not the run.
    FileEnd ConvertOrFail(int fileIndex, const std::string& source);
    FileEnd Convert(int fileIndex, const std::string& source);
    // Reads and converts the whole source; the failure of a read or an output if any.
    std::optional<FileError> ConvertChunks(int fileIndex);
    FileEnd ReportError(int fileIndex, FileError error);
    // The file ends as stopped by the user, with what was written so far.
    FileEnd ReportCancelled(int fileIndex);
    const FileError* OutputFailure() const { return work_->outputs.Failure(); }
    void NoteOutputs(FileResult& result) const;

    const ConversionRequest& request_;
    JobEvents& events_;
    RunFlags& flags_;
    std::optional<std::string> chosenFolder_;
    std::unique_ptr<FileWork> work_;
};

void JobRun::Prepare() {
    if (request_.outputFolder) {
        chosenFolder_ = WithTrailingSeparator(*request_.outputFolder);
    }
    work_ = std::make_unique<FileWork>(request_, events_);
}

void JobRun::Run() {
    flags_.m_bAbort = false;
    flags_.m_bConverting = true;
    if (!Closing()) {
        events_.RunStarted();
    }

    for (int fileIndex = 0;; ++fileIndex) {
        if (Closing()) {
            return;
        }
        std::optional<std::string> source = events_.NextSource();
        if (Closing()) {
            return;  // the front end closed while it answered
        }
        if (!source || flags_.m_bAbort) {
            break;
        }
        if (ConvertOrFail(fileIndex, *source) == FileEnd::Closing) {
            return;
        }
    }
    // A close may have come while the sources were asked for: then the front end waits for us.
    if (Closing()) {
        return;
    }

    flags_.m_bAbort = false;
    flags_.m_bConverting = false;
    events_.RunFinished();
}

JobRun::FileEnd JobRun::ConvertOrFail(int fileIndex, const std::string& source) {
    try {
        if (work_ == nullptr) {
            Prepare();
        }
        return Convert(fileIndex, source);
    } catch (const std::bad_alloc&) {
        FileError error{FileError::Operation::Read, ENOMEM, source};
        if (work_ != nullptr) {
            return ReportError(fileIndex, std::move(error));
        }
        // Not even the run's buffers could be made: the next file tries again.
        if (Closing()) {
            return FileEnd::Closing;
        }
        FileResult result;
        result.sourcePath = source;
        result.status = ResultStatus::Error;
        result.error = std::move(error);
        events_.FileFinished(fileIndex, result);
        return FileEnd::Reported;
    }
}

JobRun::FileEnd JobRun::Convert(int fileIndex, const std::string& source) {
    FileWork& work = *work_;
    FileResult& result = work.result;
    result = FileResult{};
    result.sourcePath = source;
    work.totals = DecodeTotals{};

    const std::string folder = OutputFolderFor(result.sourcePath, chosenFolder_.has_value(),
                                               chosenFolder_.value_or(std::string()));
    // Empty where the outputs are named and made only as their records come.
    const std::string firstPath =
        work.outputs.Begin(fileIndex, result.sourcePath, folder, work.writer.Extension());
    if (!Closing()) {
        events_.FileStarted(fileIndex, result.sourcePath, firstPath);
    }

    FileError error;
    if (!work.input.Open(result.sourcePath, error)) {
        // A FIFO's open waits for a writer: a stop that ends the wait cancels the file.
        if (error.code == EINTR && flags_.m_bAbort) {
            return ReportCancelled(fileIndex);
        }
        return ReportError(fileIndex, std::move(error));
    }
    // The reading threads start before any output is made: a file they cannot read leaves none.
    if (const int code = work.reader.Prepare()) {
        return ReportError(fileIndex, FileError{FileError::Operation::Read, code, source});
    }
    if (!work.outputs.Open()) {
        return ReportError(fileIndex, *OutputFailure());
    }
    if (!Closing()) {
        events_.Progress(fileIndex, 0);
    }
    work.writer.StartFile();

    if (std::optional<FileError> failure = ConvertChunks(fileIndex)) {
        return ReportError(fileIndex, std::move(*failure));
    }
    work.writer.FinishFile();
    work.input.Close();
    if (!work.outputs.CloseAll()) {
        return ReportError(fileIndex, *OutputFailure());
    }

    if (Closing()) {
        return FileEnd::Closing;
    }
    if (flags_.m_bAbort) {
        return ReportCancelled(fileIndex);
    }
    result.status = StatusOf(work.totals, false);
    NoteOutputs(result);
    events_.FileFinished(fileIndex, result);
    return FileEnd::Reported;
}

std::optional<FileError> JobRun::ConvertChunks(int fileIndex) {
    FileWork& work = *work_;
    FileResult& result = work.result;
    // Taken at open: the output's creation comes before this, and the source may change
    // meanwhile.
    const std::uint64_t fileLength = work.input.LengthAtOpen();
    std::uint64_t bytesRead = 0;
    int lastPercent = 0;
    std::uint64_t lastBytesReported = 0;
    // Reading and decoding run ahead on the reader's thread; what the job does with each
    // chunk's results, and when it looks at the abort flag, stays as in a loop of its own.
    const TokenizingReader::Session session(work.reader, work.input);
    for (;;) {
        const DecodedChunk* chunk = work.reader.Next();
        if (chunk == nullptr) {
            return *work.reader.ReadError();
        }
        // A status is given only where every chunk's records were written: the totals' records
        // are then those written.
        work.totals = chunk->Totals();
        result.skippedRecords = work.totals.skippedRecords;
        result.skippedBytes = work.totals.skippedBytes;
        result.valuesCut = work.totals.valuesCut;
        // A failed write is kept by the file: looked at once per chunk, not once per line.
        if (!work.writer.WriteChunk(work.outputs, chunk->records) || work.outputs.PollFailed()) {
            return *OutputFailure();
        }
        result.records += chunk->records.size();
        bytesRead += chunk->newBytes;

        // A slow source (a FIFO, a serial device) has paused: what it sent goes to the disk now,
        // and a stop is seen though no byte comes.
        const bool sourceWaits = work.reader.SourceWaits();
        if (sourceWaits && !work.outputs.FlushAll()) {
            return *OutputFailure();
        }

        const int percent = PercentRead(bytesRead, fileLength);
        if (percent != lastPercent) {
            lastPercent = percent;
            if (!Closing()) {
                events_.Progress(fileIndex, percent);
            }
        }
        if (fileLength == 0 && bytesRead != lastBytesReported &&
            (sourceWaits || chunk->last || bytesRead - lastBytesReported >= StreamReportBytes)) {
            lastBytesReported = bytesRead;
            if (!Closing()) {
                events_.BytesReceived(fileIndex, bytesRead);
            }
        }
        // After the end of the file the decoder goes on while a step still consumes bytes, so
        // records behind a damaged one in the last chunk are not lost; no abort then.
        if (chunk->last) {
            if (bytesRead < fileLength) {
                result.shrunk = ShrunkSource{fileLength, bytesRead};
            }
            return std::nullopt;
        }
        if ((chunk->newBytes > 0 || sourceWaits) && flags_.m_bAbort) {
            return std::nullopt;
        }
    }
}

JobRun::FileEnd JobRun::ReportCancelled(int fileIndex) {
    if (Closing()) {
        return FileEnd::Closing;
    }
    FileResult& result = work_->result;
    result.status = StatusOf(work_->totals, true);
    NoteOutputs(result);
    events_.FileFinished(fileIndex, result);
    return FileEnd::Reported;
}

JobRun::FileEnd JobRun::ReportError(int fileIndex, FileError error) {
    FileResult& result = work_->result;
    result.status = ResultStatus::Error;
    NoteOutputs(result);
    result.error = std::move(error);
    if (!Closing()) {
        events_.FileFinished(fileIndex, result);
    }
    // Closed only after the front end has heard of it, as the user may want to look at them
    // meanwhile.
    work_->input.Close();
    work_->outputs.CloseAllQuietly();
    return Closing() ? FileEnd::Closing : FileEnd::Reported;
}

void JobRun::NoteOutputs(FileResult& result) const {
    result.destination = work_->outputs.LastPath();
    result.pieces = work_->outputs.Pieces();
}

}  // namespace

ConversionJob::ConversionJob(ConversionRequest request, JobEvents& events)
    : request_(std::move(request)), events_(events) {}

void ConversionJob::Run() {
    JobRun(request_, events_).Run();
}
