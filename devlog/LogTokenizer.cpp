#include "devlog/LogTokenizer.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>

#include "devlog/FindPrefix.h"
#include "devlog/PrefixTable.h"
#include "devlog/TextFields.h"
#include "devlog/TokenizerCall.h"
#include "devlog/TokenizerPaths.h"
#include "devlog/WideReaders.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using namespace tokenizer_detail;

inline std::uint32_t LoadBigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

inline std::int16_t LoadBigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(std::uint16_t{bytes[0]} << 8 | std::uint16_t{bytes[1]});
}

// Reading the fields big-endian gives what copying them and SwapBinaryRecord give on a
// little-endian host, and stays right on a big-endian one.
template <RecordKind Kind>
inline void DecodeBinary(const std::uint8_t* at, SampleRecord& record) {
    constexpr int PrefixBytes = PrefixLength[KindIndex(Kind)];
    constexpr int Values = ValueCountOf(Kind);
    record.kind = Kind;
    record.timeMs = LoadBigEndian32(at + PrefixBytes);
    for (int i = 0; i < Values; ++i) {
        record.values[i] = LoadBigEndian16(at + PrefixBytes + 4 + 2 * i);
    }
    record.valueCount = Values;
}

// The same for any fields, a byte at a time.
bool ParseFields(const std::uint8_t* fields, int size, bool hasChannel, int values,
                 SampleRecord& record, int& cut) {
    const std::uint8_t* const end = fields + size;
    const std::uint8_t* begin = fields;
    const std::uint8_t* fieldEnd = fields;
    const auto nextField = [&] {
        begin = fieldEnd;
        while (begin != end && *begin == FieldSeparator) {
            ++begin;
        }
        fieldEnd = begin;
        while (fieldEnd != end && *fieldEnd != FieldSeparator) {
            ++fieldEnd;
        }
        return begin != end;
    };
    if (hasChannel) {
        if (!nextField()) {
            return false;
        }
        const std::int32_t channel = FieldNumber(begin, fieldEnd);
        cut += ChannelCut(channel) ? 1 : 0;
        record.channel = static_cast<std::uint8_t>(channel);
    }
    if (!nextField()) {
        return false;
    }
    if (fieldEnd - begin == MillisecondDigits) {
        record.timeMs = static_cast<std::uint32_t>(FieldNumber(begin, fieldEnd));
    } else if (fieldEnd - begin == ClockTimeDigits) {
        record.timeMs = static_cast<std::uint32_t>(ClockTimeToMs(FieldNumber(begin, fieldEnd)));
    } else {
        return false;
    }
    int count = 0;
    for (; count < values && nextField(); ++count) {
        const std::int32_t value = FieldNumber(begin, fieldEnd);
        cut += ValueCut(value) ? 1 : 0;
        record.values[count] = static_cast<std::int16_t>(value);
    }
    record.valueCount = count;
    return count == values;
}

// The first 0x0A in buffer[from, limit), or limit.
std::int32_t LineEndIn(const std::uint8_t* buffer, std::int32_t from, std::int32_t limit) {
    if (from >= limit) {
        return limit;
    }
    const void* found = std::memchr(buffer + from, LineEnd, static_cast<std::size_t>(limit - from));
    return found == nullptr
               ? limit
               : static_cast<std::int32_t>(static_cast<const std::uint8_t*>(found) - buffer);
}

// Each handler knows its kind at compile time, so an item's size is a constant and the next
// position does not wait for the bytes that chose the handler.
template <RecordKind Kind>
inline Step ReplyToken(CallState& call, std::int32_t at) {
    constexpr std::int32_t Length = PrefixLength[KindIndex(Kind)];
    call.skippedBytes += Length;
    NoteReply(call, at, Length);
    return {at + Length, false};
}

template <RecordKind Kind>
Step ReplyLine(CallState& call, std::int32_t at) {
    const std::int32_t lineEnd =
        LineEndIn(call.buffer, at + PrefixLength[KindIndex(Kind)], call.end);
    if (lineEnd < call.end) {
        call.skippedBytes += static_cast<std::uint64_t>(lineEnd - at + 1);
        NoteReply(call, at, lineEnd - at + 1);
        return {lineEnd + 1, false};
    }
    if (at == 0 && call.end >= ReadBufferSize) {
        // No byte can be appended to a full buffer, so waiting would end the file here.
        call.skippedBytes += 1;
        NoteSkipped(call, at, 1);
        return {at + 1, false};
    }
    return {at, true};
}

// Any text line: waits for its end, rejects it when it is too long, and parses it.
Step TextLine(CallState& call, std::int32_t at, RecordKind kind, bool hasChannel, int values) {
    // For a binary prefix's twin this is the binary prefix and its two commas.
    const std::int32_t fieldsBegin = at + PrefixLength[KindIndex(kind)];
    // A line too long for the working copy is invalid as soon as that much is in hand.
    const bool lengthKnown = call.end - at >= LongestTextLine;
    const std::int32_t limit = lengthKnown ? at + LongestTextLine : call.end;
    std::int32_t fieldsEnd = fieldsBegin;
    while (fieldsEnd < limit && call.buffer[fieldsEnd] != LineEnd && call.buffer[fieldsEnd] != 0) {
        ++fieldsEnd;
    }
    const std::int32_t lineEnd = fieldsEnd < limit && call.buffer[fieldsEnd] == 0
                                     ? LineEndIn(call.buffer, fieldsEnd, limit)
                                     : fieldsEnd;
    if (lineEnd == limit && !lengthKnown) {
        return {at, true};
    }
    if (lineEnd < limit) {
        SampleRecord& record = call.records[call.count];
        record.kind = kind;
        int cut = 0;
        if (ParseFields(call.buffer + fieldsBegin, fieldsEnd - fieldsBegin, hasChannel, values,
                        record, cut)) {
            call.valuesCut += static_cast<std::uint64_t>(cut);
            ++call.count;
            return {lineEnd + 1, false};
        }
    }
    SkipInvalidRecord(call, at);
    return {at + 1, false};
}

#if defined(__SSE2__)
// One bit per byte of a 16-byte comparison's result, bit i for byte i.
inline std::uint64_t BlockBits(__m128i bytes) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// Marks the 16 bytes at `bytes` in `masks` from bit `shift` on; returns the bits of their 0x0A
// and NUL bytes.
inline std::uint32_t ScanFieldBlock(const std::uint8_t* bytes, FieldMasks<std::uint64_t>& masks,
                                    int shift) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    masks.commas |= BlockBits(_mm_cmpeq_epi8(block, _mm_set1_epi8(FieldSeparator))) << shift;
    // '0' to '9' move to the 10 lowest signed byte values, everything else above them.
    const __m128i moved = _mm_add_epi8(block, _mm_set1_epi8(static_cast<char>(0x80 - '0')));
    masks.digits |= BlockBits(_mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(-128 + 10)), moved))
                    << shift;
    const __m128i minuses = _mm_cmpeq_epi8(block, _mm_set1_epi8('-'));
    masks.minuses |= BlockBits(minuses) << shift;
    masks.signs |= BlockBits(_mm_or_si128(minuses, _mm_cmpeq_epi8(block, _mm_set1_epi8('+'))))
                   << shift;
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(LineEnd)),
                                       _mm_cmpeq_epi8(block, _mm_setzero_si128()))));
}
#endif

#if defined(__SIZEOF_INT128__)
// The masks of a line's first 64 bytes and those of the next 64 as one.
inline FieldMasks<WideFieldMask> Widen(const FieldMasks<std::uint64_t>& low,
                                       const FieldMasks<std::uint64_t>& high) {
    const auto join = [](std::uint64_t lowBits, std::uint64_t highBits) {
        return WideFieldMask{highBits} << 64 | lowBits;
    };
    return {join(low.commas, high.commas), join(low.digits, high.digits),
            join(low.signs, high.signs), join(low.minuses, high.minuses)};
}
#endif

// The usual text line: its fields end in a 0x0A within FieldMaskBits bytes, the line fits the
// working copy, and more data follows. nullopt for any other line.
template <bool HasChannel, int Values>
inline std::optional<Step> ShortTextLine(CallState& call, std::int32_t at, RecordKind kind) {
#if defined(__SSE2__)
    constexpr int Block = 16;
    const std::int32_t fieldsBegin = at + PrefixLength[KindIndex(kind)];
    // Every byte loaded lies before call.readableEnd. The fields of most lines end within the
    // first 64 bytes, whose masks fill the low words alone.
    FieldMasks<std::uint64_t> low;
    FieldMasks<std::uint64_t> high;
    int size = -1;
    for (int offset = 0; offset < 64 && fieldsBegin + offset + Block <= call.readableEnd;
         offset += Block) {
        if (const std::uint32_t stops =
                ScanFieldBlock(call.buffer + fieldsBegin + offset, low, offset);
            stops != 0) {
            size = offset + std::countr_zero(stops);
            break;
        }
    }
    if (size < 0) {
        for (int offset = 64;
             offset < FieldMaskBits && fieldsBegin + offset + Block <= call.readableEnd;
             offset += Block) {
            if (const std::uint32_t stops =
                    ScanFieldBlock(call.buffer + fieldsBegin + offset, high, offset - 64);
                stops != 0) {
                size = offset + std::countr_zero(stops);
                break;
            }
        }
        if (size < 0) {
            return std::nullopt;
        }
    }
    const std::int32_t lineEnd = fieldsBegin + size;
    if (lineEnd >= call.end) {
        // No 0x0A nor NUL in the valid data: the line goes on in the next call, unless the
        // valid data already hold as much as the longest line.
        return call.end - at < LongestTextLine ? std::optional<Step>{Step{at, true}} : std::nullopt;
    }
    if (!UsualLineEnd(call, at, lineEnd)) {
        return std::nullopt;
    }
    SampleRecord& record = call.records[call.count];
    record.kind = kind;
    const std::uint8_t* const fields = call.buffer + fieldsBegin;
    bool valid = false;
    int cut = 0;
    if (size < 64) {
        valid = ParseShortFields<HasChannel, Values>(fields, size, low, record, cut);
    } else {
#if defined(__SIZEOF_INT128__)
        valid = ParseShortFields<HasChannel, Values>(fields, size, Widen(low, high), record, cut);
#endif
    }
    if (valid) {
        call.valuesCut += static_cast<std::uint64_t>(cut);
        ++call.count;
        return Step{lineEnd + 1, false};
    }
    SkipInvalidRecord(call, at);
    return Step{at + 1, false};
#else
    return std::nullopt;
#endif
}

// Text lines, one handler per shape of line rather than per kind to keep the code small.
template <bool HasChannel, int Values>
Step TextLines(CallState& call, std::int32_t at, RecordKind kind) {
    const std::uint64_t prefixMask = RunPrefixMask(kind);
    for (;;) {
        const int count = call.count;
        const std::optional<Step> step = ShortTextLine<HasChannel, Values>(call, at, kind);
        if (!step) {
            return TextLine(call, at, kind, HasChannel, Values);
        }
        // A line read in full leaves 8 valid bytes from its start.
        if (call.count == count || call.count == MaxRecordsPerCall ||
            !SameRun(call, step->position, LoadLittleEndian64(call.buffer + at), prefixMask)) {
            return *step;
        }
        at = step->position;
    }
}

#if defined(TAVIK_WIDE_LINES)
// The lines that fit a 64-byte block through BlockTextLines; from the first other one on (a
// longer line, or one near the end of the valid data), the rest of the run as above.
template <bool HasChannel, int Values>
Step WideTextLines(CallState& call, std::int32_t at, RecordKind kind) {
    const BlockRun run = BlockTextLines<HasChannel, Values>(call, at, kind, RunPrefixMask(kind));
    return run.done ? Step{run.position, false}
                    : TextLines<HasChannel, Values>(call, run.position, kind);
}
#endif

template <RecordKind Kind, bool Wide>
inline Step TextLines(CallState& call, std::int32_t at) {
    static_assert(IsTextKind(Kind));
    constexpr bool HasChannel = Kind == RecordKind::Adin || Kind == RecordKind::Rdio;
#if defined(TAVIK_WIDE_LINES)
    if constexpr (Wide) {
        return WideTextLines<HasChannel, ValueCountOf(Kind)>(call, at, Kind);
    }
#endif
    return TextLines<HasChannel, ValueCountOf(Kind)>(call, at, Kind);
}

template <RecordKind Kind, bool Wide>
inline Step BinaryRecord(CallState& call, std::int32_t at) {
    constexpr std::int32_t Prefix = PrefixLength[KindIndex(Kind)];
    constexpr std::int32_t Size = BinaryRecordSizeOf(Kind);
    if (at + Prefix + 2 > call.end) {
        return {at, true};
    }
    if (call.buffer[at + Prefix] == TwinMarker && call.buffer[at + Prefix + 1] == TwinMarker) {
        return TextLines<TextTwinOf(Kind), Wide>(call, at);
    }
    if (call.end - at < Size) {
        return {at, true};
    }
    if (call.buffer[at + Size - 1] != RecordTerminator) {
        SkipInvalidRecord(call, at);
        return {at + 1, true};
    }
    DecodeBinary<Kind>(call.buffer + at, call.records[call.count]);
    ++call.count;
    return {at + Size, false};
}

template <RecordKind Kind, bool Wide>
inline Step BinaryRecords(CallState& call, std::int32_t at) {
    constexpr find_prefix_detail::PrefixWords Prefix =
        find_prefix_detail::WordsOf(PrefixTable[KindIndex(Kind)]);
    for (;;) {
        const Step step = BinaryRecord<Kind, Wide>(call, at);
        if (step.stop || call.count == MaxRecordsPerCall ||
            !SameRun(call, step.position, Prefix.head, Prefix.headMask)) {
            return step;
        }
        at = step.position;
    }
}

// The binary kinds' handlers, where the table-driven reader leaves a record to them.
template <bool Wide>
Step BinaryItem(RecordKind kind, CallState& call, std::int32_t at) {
    switch (kind) {
        case RecordKind::Senb:
            return BinaryRecords<RecordKind::Senb, Wide>(call, at);
        case RecordKind::Gyb:
            return BinaryRecords<RecordKind::Gyb, Wide>(call, at);
        case RecordKind::Agb:
            return BinaryRecords<RecordKind::Agb, Wide>(call, at);
        case RecordKind::Mctb:
            return BinaryRecords<RecordKind::Mctb, Wide>(call, at);
        default:
            return BinaryRecords<RecordKind::Agmctb, Wide>(call, at);
    }
}

template <bool Wide>
inline Step Item(RecordKind kind, CallState& call, std::int32_t at) {
    switch (kind) {
        case RecordKind::Ok:
            return ReplyToken<RecordKind::Ok>(call, at);
        case RecordKind::Ng:
            return ReplyToken<RecordKind::Ng>(call, at);
        case RecordKind::End:
            return ReplyToken<RecordKind::End>(call, at);
        case RecordKind::EchoOff:
            return ReplyToken<RecordKind::EchoOff>(call, at);
        case RecordKind::Volt:
            return ReplyLine<RecordKind::Volt>(call, at);
        case RecordKind::Time:
            return ReplyLine<RecordKind::Time>(call, at);
        case RecordKind::Sett:
            return ReplyLine<RecordKind::Sett>(call, at);
        case RecordKind::Ver:
            return ReplyLine<RecordKind::Ver>(call, at);
        case RecordKind::Senb:
        case RecordKind::Gyb:
        case RecordKind::Agb:
        case RecordKind::Mctb:
        case RecordKind::Agmctb: {
#if defined(TAVIK_WIDE_LINES)
            // One entry of the jump by kind for every binary kind, so that a text item meets
            // no branch on whether it is binary before that jump.
            if constexpr (Wide) {
                const std::int32_t next = WideBinaryRecords(call, at, kind);
                if (next != at) {
                    return {next, false};
                }
            }
#endif
            return BinaryItem<Wide>(kind, call, at);
        }
        case RecordKind::Sens:
            return TextLines<RecordKind::Sens, Wide>(call, at);
        case RecordKind::Gys:
            return TextLines<RecordKind::Gys, Wide>(call, at);
        case RecordKind::Ags:
            return TextLines<RecordKind::Ags, Wide>(call, at);
        case RecordKind::Mcts:
            return TextLines<RecordKind::Mcts, Wide>(call, at);
        case RecordKind::Agmcts:
            return TextLines<RecordKind::Agmcts, Wide>(call, at);
        case RecordKind::Adin:
            return TextLines<RecordKind::Adin, Wide>(call, at);
        case RecordKind::Rdio:
            return TextLines<RecordKind::Rdio, Wide>(call, at);
        case RecordKind::Temp:
            return TextLines<RecordKind::Temp, Wide>(call, at);
        case RecordKind::None:
            break;
    }
    return {at, true};
}

}  // namespace

std::int32_t ClockTimeToMs(std::int32_t clock) {
    const std::int32_t hours = clock / 10'000'000 % 100;
    const std::int32_t minutes = clock / 100'000 % 100;
    const std::int32_t seconds = clock / 1'000 % 100;
    const std::int32_t milliseconds = clock % 1'000;
    return hours * 3'600'000 + minutes * 60'000 + seconds * 1'000 + milliseconds;
}

void SwapBinaryRecord(SampleRecord& record) {
    const std::uint32_t time = record.timeMs;
    record.timeMs = time >> 24 | (time >> 8 & 0xFF00u) | (time << 8 & 0xFF0000u) | time << 24;
    const int count = record.valueCount < 0               ? 0
                      : record.valueCount > MaxValueCount ? MaxValueCount
                                                          : record.valueCount;
    for (int i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint16_t>(record.values[i]);
        record.values[i] = static_cast<std::int16_t>(value >> 8 | (value << 8 & 0xFF00u));
    }
}

namespace {

// The call on buffer[0, end), which it only reads; returns the number of bytes consumed, from
// the first of those it could not finish yet on, or end.
template <bool Wide>
std::int32_t TokenizeCallOf(const std::uint8_t* buffer, std::int32_t end, std::int32_t padding,
                            std::span<SampleRecord, MaxRecordsPerCall> records, int& count,
                            std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                            TokenizeNotes& notes) {
    CallState call{
        buffer,         end,          end + padding,   records,        0,
        skippedRecords, skippedBytes, notes.valuesCut, notes.listener, notes.bufferOffset};
    // Before wholeEnd every prefix fits in full, so a prefix right at the scan position is found
    // without the general search.
    const std::int32_t wholeEnd = end - (find_prefix_detail::LongestPrefix - 1);
    std::int32_t scan = 0;
    std::int32_t stop = 0;
    for (;;) {
        std::int32_t at = scan;
        RecordKind kind =
            scan < wholeEnd ? find_prefix_detail::MatchWhole(buffer + scan) : RecordKind::None;
        if (kind == RecordKind::None) {
            kind = FindPrefix(buffer, scan, end, at);
            call.skippedBytes += static_cast<std::uint64_t>(at - scan);
            NoteSkipped(call, scan, at - scan);
            if (kind == RecordKind::None) {
                stop = at;
                break;
            }
        }
        const Step step = Item<Wide>(kind, call, at);
        if (step.stop) {
            stop = step.position;
            break;
        }
        scan = step.position;
        if (call.count == MaxRecordsPerCall) {
            stop = scan;
            break;
        }
    }
    skippedRecords = call.skippedRecords;
    skippedBytes = call.skippedBytes;
    notes.valuesCut = call.valuesCut;
    count = call.count;
    return stop < end ? stop : end;
}

// TokenizeCallOf on the path asked for, where this processor has it.
std::int32_t TokenizeCall(const std::uint8_t* buffer, std::int32_t end, std::int32_t padding,
                          std::span<SampleRecord, MaxRecordsPerCall> records, int& count,
                          std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                          TokenizeNotes& notes, bool portable) {
#if defined(TAVIK_WIDE_LINES)
    if (!portable && HasWideLines()) {
        return TokenizeCallOf<true>(buffer, end, padding, records, count, skippedRecords,
                                    skippedBytes, notes);
    }
#else
    static_cast<void>(portable);
#endif
    return TokenizeCallOf<false>(buffer, end, padding, records, count, skippedRecords, skippedBytes,
                                 notes);
}

int TokenizeWhereItStands(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                          std::span<SampleRecord, MaxRecordsPerCall> records,
                          std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                          TokenizeNotes& notes, bool portable) {
    int count = 0;
    consumed = TokenizeCall(window, length, TokenizePadding, records, count, skippedRecords,
                            skippedBytes, notes, portable);
    return count;
}

int TokenizeMoving(std::uint8_t* buffer, std::int32_t& length,
                   std::span<SampleRecord, MaxRecordsPerCall> records,
                   std::uint32_t& skippedRecords, std::uint64_t& skippedBytes, TokenizeNotes& notes,
                   bool portable) {
    int count = 0;
    const std::int32_t consumed = TokenizeCall(buffer, length, 0, records, count, skippedRecords,
                                               skippedBytes, notes, portable);
    if (consumed > 0 && consumed < length) {
        std::memmove(buffer, buffer + consumed, static_cast<std::size_t>(length - consumed));
    }
    length -= consumed;
    return count;
}

}  // namespace

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes, TokenizeNotes& notes) {
    return TokenizeMoving(buffer, length, records, skippedRecords, skippedBytes, notes, false);
}

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes) {
    TokenizeNotes notes;
    return Tokenize(buffer, length, records, skippedRecords, skippedBytes, notes);
}

int TokenizeInPlace(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                    std::span<SampleRecord, MaxRecordsPerCall> records,
                    std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                    TokenizeNotes& notes) {
    return TokenizeWhereItStands(window, length, consumed, records, skippedRecords, skippedBytes,
                                 notes, false);
}

int TokenizeInPlace(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                    std::span<SampleRecord, MaxRecordsPerCall> records,
                    std::uint32_t& skippedRecords, std::uint64_t& skippedBytes) {
    TokenizeNotes notes;
    return TokenizeInPlace(window, length, consumed, records, skippedRecords, skippedBytes, notes);
}

int TokenizePortable(std::uint8_t* buffer, std::int32_t& length,
                     std::span<SampleRecord, MaxRecordsPerCall> records,
                     std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                     TokenizeNotes& notes) {
    return TokenizeMoving(buffer, length, records, skippedRecords, skippedBytes, notes, true);
}

int TokenizeInPlacePortable(const std::uint8_t* window, std::int32_t length, std::int32_t& consumed,
                            std::span<SampleRecord, MaxRecordsPerCall> records,
                            std::uint32_t& skippedRecords, std::uint64_t& skippedBytes,
                            TokenizeNotes& notes) {
    return TokenizeWhereItStands(window, length, consumed, records, skippedRecords, skippedBytes,
                                 notes, true);
}
