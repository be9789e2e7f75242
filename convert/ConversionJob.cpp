#include "convert/ConversionJob.h"

#include <memory>
#include <optional>

#include "convert/FileError.h"
#include "convert/JobTexts.h"
#include "convert/OsFile.h"
#include "convert/OutputNaming.h"
#include "convert/OutputTarget.h"
#include "convert/PathOps.h"
#include "convert/ResultRow.h"
#include "convert/TokenizingReader.h"
#include "convert/VantrelWriter.h"
#include "csv/CsvWriter.h"

namespace {

constexpr int EndOfRunPauseMs = 100;

// Everything one source needs, allocated once per run and reused for every file.
struct FileWork {
    InputFile input;
    OutputTarget target;
    TokenizingReader reader;
    std::int32_t carried = 0;
    std::uint64_t recordsWritten = 0;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::uint64_t fileLength = 0;
    std::uint64_t bytesRead = 0;
    int lastPercent = 0;
};

// Whole percent of the source read so far; never above 100 though the file may grow meanwhile,
// and 0 for an empty file.
int PercentRead(std::uint64_t bytesRead, std::uint64_t fileLength) {
    if (fileLength == 0) {
        return 0;
    }
    const double percent =
        (100.0 / static_cast<double>(fileLength)) * static_cast<double>(bytesRead);
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}

class JobRun {
  public:
    JobRun(JobWindows& windows, OutputFormat format)
        : windows_(windows), flags_(windows.Flags()), format_(format) {}

    void Run();

  private:
    enum class FileEnd { Reported, Closing };

    bool Closing() const { return flags_.m_bClosing.load(); }
    FileEnd ConvertHead(int filesDone);
    // Steps after a file's last window update: the files bar and the list's head.
    void FinishFile(int filesDone);
    FileEnd ReportError(const std::string& message, int filesDone);
    // Reads and converts the whole source; false when a further CSV piece could not be made.
    // Throws FileException when a read or write fails.
    bool ConvertChunks();
    bool WriteChunk(std::span<const SampleRecord> records);

    JobWindows& windows_;
    RunFlags& flags_;
    OutputFormat format_;
    bool chosenFolderMode_ = false;
    std::string chosenFolder_;
    std::optional<CsvWriter> csv_;
    std::unique_ptr<FileWork> work_ = std::make_unique<FileWork>();
};

void JobRun::Run() {
    if (format_ == OutputFormat::Csv) {
        CsvOptions options;
        options.rowLimit = windows_.CsvRowLimit();
        options.timeStyle = windows_.CsvTime();
        csv_.emplace(windows_, options);
    }
    chosenFolderMode_ = windows_.IsChosenFolderMode();
    if (chosenFolderMode_) {
        chosenFolder_ = WithTrailingSeparator(windows_.ChosenFolderText());
    }

    flags_.m_bAbort = false;
    flags_.m_bConverting = true;
    windows_.UpdateControlStates();
    windows_.PostConversionState();

    windows_.SetSourceLabel("");
    windows_.SetFilesRange(windows_.ConvertListCount());
    windows_.SetFilesPosition(0);
    windows_.SetBytesPosition(0);
    windows_.ShowProgress(true);

    for (int filesDone = 0;; ++filesDone) {
        if (Closing()) {
            return;
        }
        if (windows_.ConvertListCount() == 0 || flags_.m_bAbort) {
            break;
        }
        if (ConvertHead(filesDone) == FileEnd::Closing) {
            return;
        }
    }
    // A close may have come while the list was read: then the window thread is waiting for us.
    if (Closing()) {
        return;
    }

    flags_.m_bAbort = false;
    flags_.m_bConverting = false;
    windows_.ShowProgress(false);
    windows_.UpdateControlStates();
    windows_.PostConversionState();
    windows_.Pause(EndOfRunPauseMs);
}

JobRun::FileEnd JobRun::ConvertHead(int filesDone) {
    FileWork& work = *work_;
    OutputTarget& target = work.target;

    target.sourcePath = windows_.ConvertListHead();
    windows_.SetSourceLabel(SourceLabelText(target.sourcePath));
    target.folder = OutputFolderFor(target.sourcePath, chosenFolderMode_, chosenFolder_);
    target.extension = format_ == OutputFormat::Vantrel ? "dat" : "csv";
    target.pathNumber = 0;
    target.path = MakeUniqueOutputPathFrom(target.sourcePath, target.folder, target.extension,
                                           target.pathNumber);

    target.row = windows_.ResultRowCount();
    windows_.InsertResultRow(target.row);
    windows_.SetResultCell(target.row, StatusColumn, StatusText(ResultStatus::Converting));
    windows_.SetResultCell(target.row, SourceNameColumn, FindFileName(target.sourcePath));
    windows_.SetResultCell(target.row, DestinationColumn, target.path);
    windows_.SetDestinationLabel(DestinationLabelText(target.path));

    FileError error;
    if (!work.input.Open(target.sourcePath, error)) {
        return ReportError(error.Message(), filesDone);
    }
    if (!CreateOutput(target, windows_, error)) {
        return ReportError(error.Message(), filesDone);
    }

    work.carried = 0;
    work.recordsWritten = 0;
    work.skippedRecords = 0;
    work.skippedBytes = 0;
    work.bytesRead = 0;
    work.lastPercent = 0;
    work.fileLength = work.input.Length();
    if (!Closing()) {
        windows_.SetBytesPosition(0);
    }
    if (csv_) {
        csv_->StartFile(target);
    }

    try {
        if (!ConvertChunks()) {
            return ReportError(csv_->PieceOpenError().Message(), filesDone);
        }
        work.input.Close();
        target.file.Close();
    } catch (const FileException& failure) {
        const FileError& cause = failure.Error();
        return ReportError(cause.path + " : " + cause.Message(), filesDone);
    }

    if (Closing()) {
        return FileEnd::Closing;
    }
    ResultStatus status;
    if (flags_.m_bAbort) {
        status = ResultStatus::Cancelled;
    } else if (work.recordsWritten == 0) {
        status = ResultStatus::NothingConverted;
    } else if (work.skippedRecords != 0 || work.skippedBytes != 0) {
        status = ResultStatus::ConvertedWithSkips;
    } else {
        status = ResultStatus::Converted;
    }
    // Bytes still carried at the end were never decoded: shown as skipped, not deciding the status.
    WriteResultRow(windows_, status, target.row, target.sourcePath, target.path,
                   work.recordsWritten, work.skippedRecords,
                   work.skippedBytes + static_cast<std::uint64_t>(work.carried));
    FinishFile(filesDone);
    return FileEnd::Reported;
}

bool JobRun::ConvertChunks() {
    FileWork& work = *work_;
    // Reading and tokenizing run ahead on the reader's thread; what the job does with each
    // chunk's results, and when it looks at the abort flag, stays as in a loop of its own.
    const TokenizingReader::Session session(work.reader, work.input);
    for (;;) {
        const TokenizedChunk& chunk = work.reader.Next();
        work.carried = chunk.carried;
        work.skippedRecords = chunk.skippedRecords;
        work.skippedBytes = chunk.skippedBytes;
        if (!WriteChunk(chunk.records)) {
            return false;
        }
        work.recordsWritten += chunk.records.size();
        work.bytesRead += chunk.bytesRead;

        const int percent = PercentRead(work.bytesRead, work.fileLength);
        if (percent != work.lastPercent) {
            work.lastPercent = percent;
            if (!Closing()) {
                windows_.SetBytesPosition(percent);
            }
        }
        // After the end of the file the reader goes on while the tokenizer still consumes
        // bytes, so records behind a damaged one in the last chunk are not lost; no abort then.
        if (chunk.last) {
            return true;
        }
        if (chunk.bytesRead > 0 && flags_.m_bAbort) {
            return true;
        }
    }
}

bool JobRun::WriteChunk(std::span<const SampleRecord> records) {
    if (csv_) {
        return csv_->WriteRecords(records);
    }
    VantrelWriter::WriteRecords(work_->target.file, records, work_->recordsWritten);
    return true;
}

JobRun::FileEnd JobRun::ReportError(const std::string& message, int filesDone) {
    if (!Closing()) {
        windows_.ShowError(message);
    }
    // Closed only after the box, as the user may want to look at them meanwhile.
    work_->input.Close();
    work_->target.file.CloseQuietly();
    if (Closing()) {
        return FileEnd::Closing;
    }
    const OutputTarget& target = work_->target;
    WriteResultRow(windows_, ResultStatus::Error, target.row, target.sourcePath, target.path, 0, 0,
                   0);
    FinishFile(filesDone);
    return FileEnd::Reported;
}

void JobRun::FinishFile(int filesDone) {
    windows_.SetFilesPosition(filesDone + 1);
    if (!flags_.m_bAbort) {
        windows_.RemoveConvertListHead();
    }
}

}  // namespace

void ConversionJob::Run() {
    JobRun(windows_, format_).Run();
}
