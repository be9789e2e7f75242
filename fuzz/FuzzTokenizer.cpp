// Feeds arbitrary bytes to Tokenize through the conversion job's chunk loop, with chunk sizes
// taken from the input, and checks what every call and the whole stream must satisfy. The same
// log then goes, as a file, through the job's own reader (TokenizingReader), which reads whole
// chunks: both must give the same result.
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

#include "convert/OsFile.h"
#include "convert/TokenizingReader.h"
#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"
#include "devlog/ReferenceTokenizer.h"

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

std::string g_folder;  // holds the log file that the job's reader reads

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
        const TokenizedChunk& chunk = reader.Next();
        Check(chunk.records.size() <= MaxRecordsPerCall, "record count out of range");
        result.records.insert(result.records.end(), chunk.records.begin(), chunk.records.end());
        result.skippedRecords = chunk.skippedRecords;
        result.skippedBytes = chunk.skippedBytes;
        bytesRead += chunk.bytesRead;
        carried = static_cast<std::size_t>(chunk.carried);
        if (chunk.last) {
            break;
        }
    }
    Check(bytesRead == log.size(), "the job's reader did not read the whole log");
    return result;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

// One file's worth of reads and calls, as the job makes them; every call is checked against the
// call's own input and against the reference tokenizer on the same input.
class ChunkedStream {
  public:
    ChunkedStream(std::span<const std::uint8_t> log, std::span<const std::uint8_t> chunkSizes)
        : log_(log), chunkSizes_(chunkSizes) {}

    StreamResult Run() {
        for (std::size_t read = 0;; ++read) {
            const std::size_t wanted = chunkSizes_.empty()
                                           ? static_cast<std::size_t>(ReadBufferSize - carried_)
                                           : ChunkSize(chunkSizes_[read % chunkSizes_.size()]);
            const std::size_t n =
                std::min({wanted, static_cast<std::size_t>(ReadBufferSize - carried_),
                          log_.size() - position_});
            // The job takes a read of 0 bytes for the end of the file.
            Check(n > 0 || position_ == log_.size(), "a full buffer stalled before the end");
            std::memcpy(buffer_.data() + carried_, log_.data() + position_, n);
            position_ += n;
            carried_ += static_cast<std::int32_t>(n);
            std::int32_t given = carried_;
            Call();
            if (n == 0) {
                while (carried_ > 0 && carried_ < given) {
                    given = carried_;
                    Call();
                }
                break;
            }
        }
        result_.leftOver.assign(buffer_.begin(), buffer_.begin() + carried_);
        return std::move(result_);
    }

  private:
    // Small sizes often, whole-buffer sizes too: 1 to 128, then steps of 8 up to 1017.
    static std::size_t ChunkSize(std::uint8_t code) {
        return code < 128 ? 1u + code : 1u + (code - 128u) * 8u;
    }

    void Call() {
        const std::int32_t given = carried_;
        std::copy_n(buffer_.begin(), given, before_.begin());
        const std::uint32_t skippedRecordsBefore = result_.skippedRecords;
        const std::uint64_t skippedBytesBefore = result_.skippedBytes;

        // Poisoned past the valid bytes: any read there is reported, though the buffer is larger.
        ASAN_POISON_MEMORY_REGION(buffer_.data() + given, buffer_.size() - given);
        const int count = Tokenize(buffer_.data(), carried_, records_, result_.skippedRecords,
                                   result_.skippedBytes);
        ASAN_UNPOISON_MEMORY_REGION(buffer_.data(), buffer_.size());

        Check(count >= 0 && count <= MaxRecordsPerCall, "record count out of range");
        Check(carried_ >= 0 && carried_ <= given, "more bytes carried than given");
        Check(std::equal(buffer_.begin(), buffer_.begin() + carried_,
                         before_.begin() + (given - carried_)),
              "the carried bytes are not the tail of the bytes given");
        Check(result_.skippedRecords >= skippedRecordsBefore, "skippedRecords shrank");
        Check(result_.skippedBytes >= skippedBytesBefore, "skippedBytes shrank");

        const std::int64_t consumed = given - carried_;
        const std::uint64_t skippedBytes = result_.skippedBytes - skippedBytesBefore;
        const std::uint32_t skippedRecords = result_.skippedRecords - skippedRecordsBefore;
        // Every consumed byte is either counted as skipped or belongs to a returned record.
        Check(skippedBytes <= static_cast<std::uint64_t>(consumed), "more bytes skipped than used");
        const auto inRecords = consumed - static_cast<std::int64_t>(skippedBytes);
        Check(inRecords >= std::int64_t{ShortestRecord} * count &&
                  inRecords <= std::int64_t{LongestRecord} * count,
              "the bytes used do not add up to the records and the skipped bytes");
        // Each skipped record is counted with one skipped byte.
        Check(skippedRecords <= skippedBytes, "a skipped record without its skipped byte");

        for (int i = 0; i < count; ++i) {
            const SampleRecord& record = records_[i];
            Check(IsSampleKind(record.kind), "a record of no sample kind");
            Check(record.valueCount == ValueCountOf(record.kind), "a wrong value count");
            result_.records.push_back(record);
        }

        // Before the reference call, which moves the bytes given.
        CompareInPlace(given, count, skippedRecords, skippedBytes);
        CompareWithReference(given, count, skippedRecords, skippedBytes);
    }

    void CompareWithReference(std::int32_t given, int count, std::uint32_t skippedRecords,
                              std::uint64_t skippedBytes) {
        std::int32_t length = given;
        std::uint32_t referenceSkippedRecords = 0;
        std::uint64_t referenceSkippedBytes = 0;
        ASAN_POISON_MEMORY_REGION(before_.data() + given, before_.size() - given);
        const int referenceCount =
            reference::Tokenize(before_.data(), length, referenceRecords_, referenceSkippedRecords,
                                referenceSkippedBytes);
        ASAN_UNPOISON_MEMORY_REGION(before_.data(), before_.size());
        Check(referenceCount == count, "record count differs from the reference");
        Check(length == carried_, "carried bytes differ from the reference");
        Check(referenceSkippedRecords == skippedRecords,
              "skippedRecords differs from the reference");
        Check(referenceSkippedBytes == skippedBytes, "skippedBytes differs from the reference");
        for (int i = 0; i < count; ++i) {
            Check(SameRecord(records_[i], referenceRecords_[i]),
                  "a record differs from the reference");
        }
    }

    // The job's form of the call, on the bytes where they stand, with the log's next bytes (as
    // the job's reading leaves them) in the room after them, must give the same results; reads
    // past that room are reported.
    void CompareInPlace(std::int32_t given, int count, std::uint32_t skippedRecords,
                        std::uint64_t skippedBytes) {
        std::copy_n(before_.begin(), given, padded_.begin());
        const std::size_t next = std::min<std::size_t>(TokenizePadding, log_.size() - position_);
        std::copy_n(log_.begin() + static_cast<std::ptrdiff_t>(position_), next,
                    padded_.begin() + given);
        std::fill_n(padded_.begin() + given + static_cast<std::ptrdiff_t>(next),
                    TokenizePadding - static_cast<std::int32_t>(next), std::uint8_t{0x0A});
        const std::int32_t readable = given + TokenizePadding;
        std::int32_t consumed = -1;
        std::uint32_t inPlaceSkippedRecords = 0;
        std::uint64_t inPlaceSkippedBytes = 0;
        ASAN_POISON_MEMORY_REGION(padded_.data() + readable, padded_.size() - readable);
        const int inPlaceCount = TokenizeInPlace(padded_.data(), given, consumed, inPlaceRecords_,
                                                 inPlaceSkippedRecords, inPlaceSkippedBytes);
        ASAN_UNPOISON_MEMORY_REGION(padded_.data(), padded_.size());
        Check(inPlaceCount == count && given - consumed == carried_ &&
                  inPlaceSkippedRecords == skippedRecords && inPlaceSkippedBytes == skippedBytes,
              "the in-place call's counts differ");
        Check(std::equal(padded_.begin(), padded_.begin() + given, before_.begin()),
              "the in-place call changed its input");
        for (int i = 0; i < count; ++i) {
            Check(SameRecord(inPlaceRecords_[i], records_[i]), "an in-place call's record differs");
        }
    }

    std::span<const std::uint8_t> log_;
    std::span<const std::uint8_t> chunkSizes_;
    std::size_t position_ = 0;
    std::array<std::uint8_t, ReadBufferSize> buffer_{};
    std::array<std::uint8_t, ReadBufferSize> before_{};  // the bytes given to the call in hand
    std::int32_t carried_ = 0;
    RecordArray records_{};
    RecordArray referenceRecords_{};
    std::array<std::uint8_t, ReadBufferSize + TokenizePadding> padded_{};
    RecordArray inPlaceRecords_{};
    StreamResult result_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tavik-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        Fail("cannot create a working folder");
    }
    g_folder = pattern + "/";
    std::atexit(RemoveFolder);
    return 0;
}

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
