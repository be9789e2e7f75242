/*
 * Fills a LogTableReader one batch at a time. Open starts a session that decodes the file, and
 * each Step passes its chunks on until a table has enough rows; the caller then empties the tables
 * before the next Step. The last chunk or a failure sets done_, after which Step returns at once.
 */
#include "python/LogBatches.h"

namespace {

// Bytes between two stop checks where the source does not pause (see LogTableReader.cpp).
constexpr std::size_t StopCheckInterval = 64 * 1024 * 1024;

}  // namespace

// With 0, every chunk would end a step, even one that gave no rows.
LogBatches::LogBatches(RowSelection selection, std::size_t batchRows)
    : reader_(selection), batchRows_(batchRows == 0 ? 1 : batchRows) {}

std::optional<FileError> LogBatches::Open(const std::string& path) {
    FileError error;
    if (!input_.Open(path, error)) {
        done_ = true;
        return error;
    }
    decoding_ = std::make_unique<TokenizingReader>();
    session_.emplace(*decoding_, input_);
    return std::nullopt;
}

std::optional<FileError> LogBatches::Step(const StopCheck& stop) {
    std::size_t sinceCheck = 0;
    while (!done_) {
        const DecodedChunk* chunk = decoding_->Next();
        if (chunk == nullptr) {
            done_ = true;
            const FileError error = *decoding_->ReadError();
            Close();
            return error;
        }
        reader_.Take(*chunk);
        if (chunk->last) {
            done_ = true;
            Close();
            break;
        }
        // Tested after whole chunks, so a batch can run over: 900 rows and a chunk of 300 give
        // 1200 for batchRows 1000.
        if (reader_.Rows().MostRows() >= batchRows_) {
            break;
        }
        sinceCheck += chunk->newBytes;
        if (sinceCheck >= StopCheckInterval || decoding_->SourceWaits()) {
            sinceCheck = 0;
            if (stop()) {
                break;
            }
        }
    }
    return std::nullopt;
}

void LogBatches::Close() noexcept {
    // The session was given input_, so it ends before the file is closed.
    session_.reset();
    input_.Close();
}
