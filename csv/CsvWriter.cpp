/*
 * Turns sample records into CSV lines and spreads them over several output files when a row limit
 * is set. StartFile has to come before WriteRecords, which writes through the stored target
 * pointer. The row count carries over between WriteRecords calls, so where a piece ends does not
 * depend on chunk sizes.
 */
#include "csv/CsvWriter.h"

#include "convert/JobTexts.h"
#include "convert/OutputNaming.h"
#include "convert/PathOps.h"
#include "convert/ResultRow.h"
#include "convert/ResultStatus.h"
#include "devlog/PrefixTable.h"

void FormatCsvLine(const SampleRecord& record, CsvTimeStyle timeStyle, OutputLine& line) {
    line.Clear();
    const RecordKind kind = TextTwinOf(record.kind);
    line.Append(PrefixTable[static_cast<std::size_t>(KindIndex(kind))]);
    if (kind == RecordKind::Adin || kind == RecordKind::Rdio) {
        line.AppendNumber(static_cast<unsigned>(record.channel));
        line.Append(',');
    }
    if (timeStyle == CsvTimeStyle::TimeOfDay) {
        const std::uint32_t ms = record.timeMs;
        // The fields join without separators: 3723004 ms leaves 123004 within the hour and gives
        // 010203004.
        const std::uint32_t withinHour = ms % 3600000u;
        line.AppendZeroPadded(ms / 3600000u, 2);
        line.AppendZeroPadded(withinHour / 60000u, 2);
        line.AppendZeroPadded(withinHour % 60000u / 1000u, 2);
        line.AppendZeroPadded(withinHour % 60000u % 1000u, 3);
    } else {
        line.AppendNumber(record.timeMs);
    }
    for (int i = 0; i < record.valueCount; ++i) {
        line.Append(',');
        line.AppendNumber(static_cast<int>(record.values[static_cast<std::size_t>(i)]));
    }
    line.Append("\r\n");
}

void CsvWriter::StartFile(OutputTarget& target) {
    // Only the pointer is kept, so target must outlive the writing of its records.
    target_ = &target;
    rowsInPiece_ = 0;
}

bool CsvWriter::WriteRecords(std::span<const SampleRecord> records) {
    for (const SampleRecord& record : records) {
        // Checked before a record is written, so a full last piece is not followed by an empty
        // one: limit 2 splits five records into 2, 2 and 1.
        if (options_.rowLimit != 0 && rowsInPiece_ >= options_.rowLimit && !StartNextPiece()) {
            return false;
        }
        FormatCsvLine(record, options_.timeStyle, line_);
        target_->file.Write(line_.data(), line_.size());
        ++rowsInPiece_;
    }
    return true;
}

bool CsvWriter::StartNextPiece() {
    OutputTarget& target = *target_;
    target.file.Close();
    rowsInPiece_ = 0;
    target.path = MakeUniqueOutputPath(target.sourcePath, target.folder, target.extension);
    // While closing, only the window updates are skipped; the next piece is still created.
    if (!windows_.Flags().m_bClosing) {
        windows_.SetResultCell(target.row, StatusColumn, StatusText(ResultStatus::Converting));
        windows_.SetResultCell(target.row, SourceNameColumn, FindFileName(target.sourcePath));
        windows_.SetResultCell(target.row, DestinationColumn, target.path);
        windows_.SetDestinationLabel(DestinationLabelText(target.path));
    }
    return CreateOutput(target, windows_, pieceOpenError_);
}
