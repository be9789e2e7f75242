#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "devlog/LogTokenizer.h"
#include "devlog/SampleRecord.h"
#include "devlog/TokenizerPaths.h"

// The chunk loop written out plainly, for differential tests: the decoder, the job's reader
// thread and the fuzzers are held to what this gives. Kept apart from LogDecoder on purpose, so
// that a fault there is not copied here.

// The last counter is the values cut to fit.
using TokenizeFunction = int (*)(std::uint8_t*, std::int32_t&,
                                 std::span<SampleRecord, MaxRecordsPerCall>, std::uint32_t&,
                                 std::uint64_t&, std::uint64_t&);

// Tokenize with its count of values cut. TokenizeOn may be TokenizePortable too, and
// TokenizeInPlaceOn below TokenizeInPlacePortable: the path every processor has.
using TokenizeWithNotes = int (*)(std::uint8_t*, std::int32_t&,
                                  std::span<SampleRecord, MaxRecordsPerCall>, std::uint32_t&,
                                  std::uint64_t&, TokenizeNotes&);
using TokenizeInPlaceWithNotes = int (*)(const std::uint8_t*, std::int32_t, std::int32_t&,
                                         std::span<SampleRecord, MaxRecordsPerCall>, std::uint32_t&,
                                         std::uint64_t&, TokenizeNotes&);

template <TokenizeWithNotes TokenizeOn>
inline int TokenizeCountingOn(std::uint8_t* buffer, std::int32_t& length,
                              std::span<SampleRecord, MaxRecordsPerCall> records,
                              std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                              std::uint64_t& valuesCut) {
    TokenizeNotes notes;
    notes.valuesCut = valuesCut;
    const int count = TokenizeOn(buffer, length, records, skippedRecords, skippedBytes, notes);
    valuesCut = notes.valuesCut;
    return count;
}

inline int TokenizeCounting(std::uint8_t* buffer, std::int32_t& length,
                            std::span<SampleRecord, MaxRecordsPerCall> records,
                            std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                            std::uint64_t& valuesCut) {
    return TokenizeCountingOn<&Tokenize>(buffer, length, records, skippedRecords, skippedBytes,
                                         valuesCut);
}

// TokenizeInPlace in Tokenize's form: the call reads the buffer where it stands, then the bytes
// it did not consume move to the start, as Tokenize leaves them. The buffer must have
// TokenizePadding bytes past length.
template <TokenizeInPlaceWithNotes TokenizeInPlaceOn>
inline int TokenizeInPlaceAsTokenizeOn(std::uint8_t* buffer, std::int32_t& length,
                                       std::span<SampleRecord, MaxRecordsPerCall> records,
                                       std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                                       std::uint64_t& valuesCut) {
    std::int32_t consumed = -1;
    TokenizeNotes notes;
    notes.valuesCut = valuesCut;
    const int count =
        TokenizeInPlaceOn(buffer, length, consumed, records, skippedRecords, skippedBytes, notes);
    valuesCut = notes.valuesCut;
    if (consumed < 0 || consumed > length) {
        return -1;  // no caller expects that
    }
    std::memmove(buffer, buffer + consumed, static_cast<std::size_t>(length - consumed));
    length -= consumed;
    return count;
}

inline int TokenizeInPlaceAsTokenize(std::uint8_t* buffer, std::int32_t& length,
                                     std::span<SampleRecord, MaxRecordsPerCall> records,
                                     std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                                     std::uint64_t& valuesCut) {
    return TokenizeInPlaceAsTokenizeOn<&TokenizeInPlace>(buffer, length, records, skippedRecords,
                                                         skippedBytes, valuesCut);
}

// Bytes that look like the end of a line and of its fields, for the room past the valid data
// that a tokenizer may read but must not use.
inline void FillWithLineEnds(std::span<std::uint8_t> room, std::size_t shift) {
    using namespace std::string_view_literals;
    static constexpr std::string_view Pattern = "7\n,0\0,\n-12"sv;
    for (std::size_t i = 0; i < room.size(); ++i) {
        room[i] = static_cast<std::uint8_t>(Pattern[(i + shift) % Pattern.size()]);
    }
}

// Feeds a log to a tokenizer the way the conversion job does: read up to (capacity - carried)
// bytes behind the carried ones, call, repeat; after the end of the file, call again while a
// call still consumes bytes. With padding, the buffer has that many more bytes, filled anew
// before each call with bytes that would change the results if they were used.
class ChunkedTokenizer {
  public:
    ChunkedTokenizer(std::span<const std::uint8_t> log, std::int32_t capacity,
                     TokenizeFunction tokenize = &TokenizeCounting, std::int32_t padding = 0)
        : m_log(log), m_buffer(capacity + padding), m_capacity(capacity), m_tokenize(tokenize) {}

    // One read and one call; false once the log is done (or the tokenizer stalls on a full
    // buffer, which the job cannot get past either).
    bool Step() {
        m_lastRead = 0;
        if (m_done) {
            return false;
        }
        const std::size_t room = static_cast<std::size_t>(m_capacity - m_length);
        const std::size_t read = std::min(room, m_log.size() - m_read);
        std::memcpy(m_buffer.data() + m_length, m_log.data() + m_read, read);
        m_read += read;
        m_lastRead = read;
        m_length += static_cast<std::int32_t>(read);
        FillWithLineEnds(std::span<std::uint8_t>(m_buffer).subspan(m_length), m_read);
        const std::int32_t before = m_length;
        m_lastResult = m_tokenize(m_buffer.data(), m_length, m_records, m_skippedRecords,
                                  m_skippedBytes, m_valuesCut);
        if (read == 0 && m_length == before) {
            m_done = true;
            m_stalled = m_read < m_log.size();
        }
        return true;
    }

    std::span<const SampleRecord> LastRecords() const {
        return std::span<const SampleRecord>(m_records).first(m_lastResult);
    }
    int LastResult() const { return m_lastResult; }
    // The bytes of the log that the last step read: 0 from the end of the log on.
    std::size_t LastRead() const { return m_lastRead; }
    std::span<const std::uint8_t> Carried() const {
        return std::span<const std::uint8_t>(m_buffer).first(m_length);
    }
    std::uint32_t SkippedRecords() const { return m_skippedRecords; }
    std::uint64_t SkippedBytes() const { return m_skippedBytes; }
    std::uint64_t ValuesCut() const { return m_valuesCut; }
    bool Stalled() const { return m_stalled; }

  private:
    std::span<const std::uint8_t> m_log;
    std::vector<std::uint8_t> m_buffer;
    std::int32_t m_capacity;
    TokenizeFunction m_tokenize;
    RecordArray m_records{};
    std::size_t m_read = 0;
    std::size_t m_lastRead = 0;
    std::int32_t m_length = 0;
    int m_lastResult = 0;
    std::uint32_t m_skippedRecords = 0;
    std::uint64_t m_skippedBytes = 0;
    std::uint64_t m_valuesCut = 0;
    bool m_done = false;
    bool m_stalled = false;
};

// The whole log's records and counters, read in chunks of `capacity`.
struct StreamOutcome {
    std::vector<SampleRecord> records;
    std::uint32_t skippedRecords = 0;
    std::uint64_t skippedBytes = 0;
    std::uint64_t valuesCut = 0;
    std::size_t leftOver = 0;
    bool stalled = false;
};

inline StreamOutcome TokenizeStream(std::span<const std::uint8_t> log, std::int32_t capacity,
                                    TokenizeFunction tokenize = &TokenizeCounting) {
    ChunkedTokenizer reader(log, capacity, tokenize);
    StreamOutcome outcome;
    while (reader.Step()) {
        const auto records = reader.LastRecords();
        outcome.records.insert(outcome.records.end(), records.begin(), records.end());
    }
    outcome.skippedRecords = reader.SkippedRecords();
    outcome.skippedBytes = reader.SkippedBytes();
    outcome.valuesCut = reader.ValuesCut();
    outcome.leftOver = reader.Carried().size();
    outcome.stalled = reader.Stalled();
    return outcome;
}

// Every field, the slots beyond valueCount included: both tokenizers write the same ones.
inline bool SameRecord(const SampleRecord& a, const SampleRecord& b) {
    return a.kind == b.kind && a.channel == b.channel && a.timeMs == b.timeMs &&
           a.values == b.values && a.valueCount == b.valueCount;
}
