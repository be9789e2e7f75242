// Feeds arbitrary bytes to a LogDecoder in pieces whose sizes are taken from the input, and
// checks what every step and the whole stream must satisfy, each step also against Tokenize,
// TokenizeInPlace (on the processor's path and on the portable one) and the reference tokenizer
// on the same window. The same log then goes, as a file, through the job's own reader
// (TokenizingReader), which reads whole windows: both must give the same result.
//
// Input: byte 0 gives the number k (1 to 8) of chunk sizes that follow; the next k bytes are
// the sizes, used in turn for the reads; everything after them is the device log.
//
// Splitting the log differently must not change the result, and here it never may, so the
// comparison is made on every input. A call stops early in two cases: after the 83rd record
// (which the 1024-byte buffer cannot reach: the shortest record has 14 bytes) and one byte into
// an invalid binary record. Either stop leaves the buffer at a point from which the next call
// scans exactly as the same call would have gone on, and at the end of the file the job calls
// again as long as a call consumes bytes, so no stop loses anything. And a full buffer always
// gives up at least one byte, so a read of 0 bytes means the end of the file (checked on every
// read). If a later tokenizer gave up either property, the comparison would have to be limited
// to inputs on which no call stops early.

#include <sanitizer/asan_interface.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "convert/TokenizingReader.h"
#include "devlog/LogDecoder.h"
#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"
#include "devlog/TokenizerPaths.h"
#include "fileio/InputFile.h"
#include "testkit/ReferenceTokenizer.h"
#include "testkit/ScratchFolder.h"

namespace {

constexpr std::int32_t ShortestRecord = 14;  // a Gyb record
constexpr std::int32_t LongestRecord = LineCopySize - 1;
constexpr std::size_t MaxChunkSizes = 8;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_tokenizer: %s\n", what);
    std::abort();
}

void Check(bool condition, const char* what) {
    if (!condition) {
        Fail(what);
    }
}

bool SameRecord(const SampleRecord& a, const SampleRecord& b) {
    if (a.kind != b.kind || a.timeMs != b.timeMs || a.valueCount != b.valueCount) {
        return false;
    }
    if ((a.kind == RecordKind::Adin || a.kind == RecordKind::Rdio) && a.channel != b.channel) {
        return false;
    }
    return std::equal(a.values.begin(), a.values.begin() + a.valueCount, b.values.begin());
}

struct StreamResult {
    std::vector<SampleRecord> records;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::vector<std::uint8_t> leftOver;
};

const std::string& g_folder =
    ProcessScratchFolder();  // holds the log file that the job's reader reads

// The log through the job's reader, as the job takes it: records, counters, the carried count.
StreamResult ThroughJobReader(std::span<const std::uint8_t> log, std::size_t& carried) {
    static TokenizingReader reader;  // its thread serves every input
    const std::string path = g_folder + "log";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(log.data()),
                  static_cast<std::streamsize>(log.size()));
        Check(static_cast<bool>(out), "cannot write the log file");
    }
    InputFile input;
    FileError error;
    Check(input.Open(path, error), "cannot open the log file");
    StreamResult result;
    std::size_t bytesRead = 0;
    const TokenizingReader::Session session(reader, input);
    for (;;) {
        const DecodedChunk* chunk = reader.Next();
        Check(chunk != nullptr, "the job's reader failed to read the log");
        Check(chunk->records.size() <= MaxRecordsPerCall, "record count out of range");
        result.records.insert(result.records.end(), chunk->records.begin(), chunk->records.end());
        result.skippedRecords = chunk->skippedRecords;
        result.skippedBytes = chunk->skippedBytes;
        bytesRead += chunk->newBytes;
        carried = static_cast<std::size_t>(chunk->carried);
        if (chunk->last) {
            break;
        }
    }
    Check(bytesRead == log.size(), "the job's reader did not read the whole log");
    return result;
}

// The log fed to a LogDecoder in pieces of the sizes the input gives, each piece followed by a
// Flush, as a source whose reads come short; every step is checked against its own window and
// against Tokenize and the reference tokenizer on the same window. A window is always the
// log's bytes from the first one not yet consumed, so each is found in the log itself.
class ChunkedStream {
  public:
    ChunkedStream(std::span<const std::uint8_t> log, std::span<const std::uint8_t> chunkSizes)
        : log_(log), chunkSizes_(chunkSizes) {}

    StreamResult Run() {
        const auto onChunk = [this](const DecodedChunk& chunk) { Check(chunk); };
        for (std::size_t read = 0, fed = 0; fed < log_.size(); ++read) {
            const std::size_t wanted = chunkSizes_.empty()
                                           ? static_cast<std::size_t>(ReadBufferSize)
                                           : ChunkSize(chunkSizes_[read % chunkSizes_.size()]);
            const std::size_t n = std::min(wanted, log_.size() - fed);
            decoder_.Feed(log_.subspan(fed, n), onChunk);
            fed += n;
            decoder_.Flush(onChunk);
        }
        decoder_.Finish(onChunk);
        ::Check(decoder_.Done(), "the decoder did not finish");
        const auto carried = static_cast<std::size_t>(decoder_.Carried());
        result_.leftOver.assign(log_.end() - static_cast<std::ptrdiff_t>(carried), log_.end());
        result_.skippedRecords = decoder_.SkippedRecords();
        result_.skippedBytes = decoder_.SkippedBytes();
        return std::move(result_);
    }

  private:
    // Small sizes often, whole-window sizes too: 1 to 128, then steps of 8 up to 1017.
    static std::size_t ChunkSize(std::uint8_t code) {
        return code < 128 ? 1u + code : 1u + (code - 128u) * 8u;
    }

    void Check(const DecodedChunk& chunk) {
        const std::int32_t given = chunk.consumed + chunk.carried;
        ::Check(chunk.consumed >= 0 && chunk.carried >= 0 && given <= ReadBufferSize,
                "a window out of range");
        ::Check(
            static_cast<std::size_t>(given) == static_cast<std::size_t>(carried_) + chunk.newBytes,
            "a window is not the carried bytes and the new ones");
        ::Check(consumed_ + static_cast<std::size_t>(given) <= log_.size(),
                "a window past the end of the log");
        // The decoder counts on this: a full window that gave up nothing would never move on.
        ::Check(given < ReadBufferSize || chunk.consumed > 0, "a full window stalled");
        const std::span<const std::uint8_t> window =
            log_.subspan(consumed_, static_cast<std::size_t>(given));
        const std::int32_t count = static_cast<std::int32_t>(chunk.records.size());
        ::Check(count <= MaxRecordsPerCall, "record count out of range");
        ::Check(chunk.skippedRecords >= skippedRecords_, "skippedRecords shrank");
        ::Check(chunk.skippedBytes >= skippedBytes_, "skippedBytes shrank");
        const std::uint64_t skippedBytes = chunk.skippedBytes - skippedBytes_;
        const std::uint32_t skippedRecords = chunk.skippedRecords - skippedRecords_;
        // Every consumed byte is either counted as skipped or belongs to a returned record.
        ::Check(skippedBytes <= static_cast<std::uint64_t>(chunk.consumed),
                "more bytes skipped than used");
        const auto inRecords = chunk.consumed - static_cast<std::int64_t>(skippedBytes);
        ::Check(inRecords >= std::int64_t{ShortestRecord} * count &&
                    inRecords <= std::int64_t{LongestRecord} * count,
                "the bytes used do not add up to the records and the skipped bytes");
        // Each skipped record is counted with one skipped byte.
        ::Check(skippedRecords <= skippedBytes, "a skipped record without its skipped byte");
        for (const SampleRecord& record : chunk.records) {
            ::Check(IsSampleKind(record.kind), "a record of no sample kind");
            ::Check(record.valueCount == ValueCountOf(record.kind), "a wrong value count");
            result_.records.push_back(record);
        }

        std::copy(window.begin(), window.end(), before_.begin());
        CompareWithTokenize(chunk, given, skippedRecords, skippedBytes);
        CompareWithReference(chunk, given, skippedRecords, skippedBytes);
        CompareInPlace(chunk, given, skippedRecords, skippedBytes, false);
        CompareInPlace(chunk, given, skippedRecords, skippedBytes, true);

        consumed_ += static_cast<std::size_t>(chunk.consumed);
        carried_ = chunk.carried;
        skippedRecords_ = chunk.skippedRecords;
        skippedBytes_ = chunk.skippedBytes;
        valuesCut_ = chunk.valuesCut;
    }

    // Tokenize, which moves the carried bytes to the buffer's start, on the same window with
    // nothing readable past it.
    void CompareWithTokenize(const DecodedChunk& chunk, std::int32_t given,
                             std::uint32_t skippedRecords, std::uint64_t skippedBytes) {
        std::copy_n(before_.begin(), given, buffer_.begin());
        std::int32_t length = given;
        std::uint32_t ownSkippedRecords = 0;
        std::uint64_t ownSkippedBytes = 0;
        ASAN_POISON_MEMORY_REGION(buffer_.data() + given, buffer_.size() - given);
        const int count =
            Tokenize(buffer_.data(), length, records_, ownSkippedRecords, ownSkippedBytes);
        ASAN_UNPOISON_MEMORY_REGION(buffer_.data(), buffer_.size());
        ::Check(count == static_cast<int>(chunk.records.size()) && length == chunk.carried &&
                    ownSkippedRecords == skippedRecords && ownSkippedBytes == skippedBytes,
                "Tokenize's counts differ from the decoder's");
        ::Check(std::equal(buffer_.begin(), buffer_.begin() + length,
                           before_.begin() + (given - length)),
                "the carried bytes are not the tail of the bytes given");
        for (int i = 0; i < count; ++i) {
            ::Check(SameRecord(records_[i], chunk.records[static_cast<std::size_t>(i)]),
                    "a record of Tokenize differs from the decoder's");
        }
    }

    void CompareWithReference(const DecodedChunk& chunk, std::int32_t given,
                              std::uint32_t skippedRecords, std::uint64_t skippedBytes) {
        std::copy_n(before_.begin(), given, reference_.begin());
        const int count = static_cast<int>(chunk.records.size());
        std::int32_t length = given;
        std::uint32_t referenceSkippedRecords = 0;
        std::uint64_t referenceSkippedBytes = 0;
        std::uint64_t referenceValuesCut = 0;
        ASAN_POISON_MEMORY_REGION(reference_.data() + given, reference_.size() - given);
        const int referenceCount =
            reference::Tokenize(reference_.data(), length, referenceRecords_,
                                referenceSkippedRecords, referenceSkippedBytes, referenceValuesCut);
        ASAN_UNPOISON_MEMORY_REGION(reference_.data(), reference_.size());
        ::Check(referenceCount == count, "record count differs from the reference");
        ::Check(length == chunk.carried, "carried bytes differ from the reference");
        ::Check(referenceSkippedRecords == skippedRecords,
                "skippedRecords differs from the reference");
        ::Check(referenceSkippedBytes == skippedBytes, "skippedBytes differs from the reference");
        ::Check(chunk.valuesCut - valuesCut_ == referenceValuesCut,
                "valuesCut differs from the reference");
        for (int i = 0; i < count; ++i) {
            ::Check(SameRecord(chunk.records[static_cast<std::size_t>(i)], referenceRecords_[i]),
                    "a record differs from the reference");
        }
    }

    // The job's form of the call, on the bytes where they stand, with the log's next bytes (as
    // the job's reading leaves them) in the room after them, must give the same results; reads
    // past that room are reported. `portable` asks for the path every processor has.
    void CompareInPlace(const DecodedChunk& chunk, std::int32_t given, std::uint32_t skippedRecords,
                        std::uint64_t skippedBytes, bool portable) {
        const int count = static_cast<int>(chunk.records.size());
        std::copy_n(before_.begin(), given, padded_.begin());
        const std::size_t windowEnd = consumed_ + static_cast<std::size_t>(given);
        const std::size_t next = std::min<std::size_t>(TokenizePadding, log_.size() - windowEnd);
        std::copy_n(log_.begin() + static_cast<std::ptrdiff_t>(windowEnd), next,
                    padded_.begin() + given);
        std::fill_n(padded_.begin() + given + static_cast<std::ptrdiff_t>(next),
                    TokenizePadding - static_cast<std::int32_t>(next), std::uint8_t{0x0A});
        const std::int32_t readable = given + TokenizePadding;
        std::int32_t consumed = -1;
        std::uint32_t inPlaceSkippedRecords = 0;
        std::uint64_t inPlaceSkippedBytes = 0;
        ASAN_POISON_MEMORY_REGION(padded_.data() + readable, padded_.size() - readable);
        TokenizeNotes notes;
        const int inPlaceCount =
            portable ? TokenizeInPlacePortable(padded_.data(), given, consumed, inPlaceRecords_,
                                               inPlaceSkippedRecords, inPlaceSkippedBytes, notes)
                     : TokenizeInPlace(padded_.data(), given, consumed, inPlaceRecords_,
                                       inPlaceSkippedRecords, inPlaceSkippedBytes, notes);
        ASAN_UNPOISON_MEMORY_REGION(padded_.data(), padded_.size());
        ::Check(inPlaceCount == count && given - consumed == chunk.carried &&
                    inPlaceSkippedRecords == skippedRecords &&
                    inPlaceSkippedBytes == skippedBytes &&
                    notes.valuesCut == chunk.valuesCut - valuesCut_,
                "the in-place call's counts differ");
        ::Check(std::equal(padded_.begin(), padded_.begin() + given, before_.begin()),
                "the in-place call changed its input");
        for (int i = 0; i < count; ++i) {
            ::Check(SameRecord(inPlaceRecords_[i], chunk.records[static_cast<std::size_t>(i)]),
                    "an in-place call's record differs");
        }
    }

    std::span<const std::uint8_t> log_;
    std::span<const std::uint8_t> chunkSizes_;
    LogDecoder decoder_;
    std::size_t consumed_ = 0;  // bytes of the log that the steps so far consumed
    std::int32_t carried_ = 0;
    std::uint32_t skippedRecords_ = 0;
    std::uint64_t skippedBytes_ = 0;
    std::uint64_t valuesCut_ = 0;
    std::array<std::uint8_t, ReadBufferSize> before_{};  // the window of the step in hand
    std::array<std::uint8_t, ReadBufferSize> buffer_{};
    std::array<std::uint8_t, ReadBufferSize> reference_{};
    RecordArray records_{};
    RecordArray referenceRecords_{};
    std::array<std::uint8_t, ReadBufferSize + TokenizePadding> padded_{};
    RecordArray inPlaceRecords_{};
    StreamResult result_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t sizeCount = 1 + data[0] % MaxChunkSizes;
    const std::size_t headerEnd = std::min(size, 1 + sizeCount);
    const std::span<const std::uint8_t> chunkSizes(data + 1, headerEnd - 1);
    const std::span<const std::uint8_t> log(data + headerEnd, size - headerEnd);

    const StreamResult split = ChunkedStream(log, chunkSizes).Run();
    std::size_t carried = 0;
    const StreamResult whole = ThroughJobReader(log, carried);

    Check(split.records.size() == whole.records.size(), "splits give different record counts");
    for (std::size_t i = 0; i < split.records.size(); ++i) {
        Check(SameRecord(split.records[i], whole.records[i]), "splits give different records");
    }
    Check(split.skippedRecords == whole.skippedRecords, "splits give different skippedRecords");
    Check(split.skippedBytes == whole.skippedBytes, "splits give different skippedBytes");
    Check(split.leftOver.size() == carried, "splits leave different bytes over");
    Check(std::equal(split.leftOver.begin(), split.leftOver.end(), log.end() - carried),
          "the bytes left over are not the end of the log");
    Check(split.skippedBytes + carried <= log.size(), "more bytes than the log");
    return 0;
}
