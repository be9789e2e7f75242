/*
 * Tokenize moves a scan position through the buffer: FindPrefix finds the next prefix, and the
 * index of its kind decides whether to drop the prefix, skip a line, decode a binary record or
 * parse a text line. Decoded records fill the caller's span from the front, while bytes passed
 * over and records refused are added to the caller's counters. Whatever cannot be judged yet is
 * moved to the front of the buffer and length is cut to it, so the caller can append more bytes
 * and call again.
 */
#include "testkit/ReferenceTokenizer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"

namespace reference {
namespace {

int ValueCount(RecordKind kind) {
    // Indexed by text kind, counted from Sens; a binary kind uses the count of its twin.
    constexpr int Counts[] = {3, 3, 6, 3, 9, 1, 1, 1};
    return Counts[KindIndex(TextTwinOf(kind)) - KindIndex(RecordKind::Sens)];
}

int BinarySize(RecordKind kind) {
    // After the prefix come 4 bytes of time, 2 per value and one end byte: a record of three
    // values has 4 + 6 + 1 = 11.
    return PrefixLength[KindIndex(kind)] + 4 + 2 * ValueCount(kind) + 1;
}

std::int32_t ReadNumber(const char* field) {
    // strtol stops at the first character that is no digit, so a CR after the last value does no
    // harm, and a field without digits reads as 0. The clamp matters where long is wider than 32
    // bits.
    const long value = std::strtol(field, nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::int32_t ClockToMs(std::int32_t v) {
    // Reads the digits as HHMMSSmmm: 123456789 gives 43200000 + 2040000 + 56000 + 789 = 45296789.
    // The pairs are not range-checked, so 99 minutes count as 99.
    return (v / 10000000 % 100) * 3600000 + (v / 100000 % 100) * 60000 + (v / 1000 % 100) * 1000 +
           v % 1000;
}

bool ParseLine(const std::uint8_t* line, std::int32_t lineLength, RecordKind kind,
               SampleRecord& record, std::uint64_t& cut) {
    char copy[LineCopySize];
    std::int32_t copied = 0;
    // A NUL byte inside the line ends the copy early. The caller ensures lineLength is below
    // LineCopySize, which leaves room for the terminator.
    while (copied < lineLength && line[copied] != 0) {
        copy[copied] = static_cast<char>(line[copied]);
        ++copied;
    }
    copy[copied] = 0;
    record.kind = kind;
    char* position = nullptr;
    // strtok_r treats a run of separators as one, so empty fields vanish: 1,,2 reads as two
    // values.
    char* field = strtok_r(copy + PrefixLength[KindIndex(kind)], ",\n", &position);
    if (kind == RecordKind::Adin || kind == RecordKind::Rdio) {
        if (field == nullptr) {
            return false;
        }
        const std::int32_t channel = ReadNumber(field);
        record.channel = static_cast<std::uint8_t>(channel & 0xFF);
        // A channel outside 0 to 255 counts as cut: 300 is stored as 44.
        cut += record.channel == channel ? 0 : 1;
        field = strtok_r(nullptr, ",\n", &position);
    }
    if (field == nullptr) {
        return false;
    }
    // The length of the field alone tells the two time styles apart: 8 characters are
    // milliseconds, 9 a clock time.
    if (std::strlen(field) == 8) {
        record.timeMs = static_cast<std::uint32_t>(ReadNumber(field));
    } else if (std::strlen(field) == 9) {
        record.timeMs = static_cast<std::uint32_t>(ClockToMs(ReadNumber(field)));
    } else {
        return false;
    }
    record.valueCount = 0;
    while (record.valueCount < ValueCount(kind)) {
        field = strtok_r(nullptr, ",\n", &position);
        if (field == nullptr) {
            break;
        }
        const std::int32_t value = ReadNumber(field);
        // 70000 is stored as 4464 and counted as cut, since reading it back differs from the
        // number parsed.
        record.values[record.valueCount++] = static_cast<std::int16_t>(value & 0xFFFF);
        cut += record.values[record.valueCount - 1] == value ? 0 : 1;
    }
    // Too few values refuse the line; fields beyond the expected count are ignored.
    return record.valueCount >= ValueCount(kind);
}

void DecodeBinary(const std::uint8_t* at, RecordKind kind, SampleRecord& record) {
    const std::uint8_t* field = at + PrefixLength[KindIndex(kind)];
    record.kind = kind;
    // Time and values are stored with the high byte first.
    record.timeMs = std::uint32_t{field[0]} << 24 | std::uint32_t{field[1]} << 16 |
                    std::uint32_t{field[2]} << 8 | field[3];
    record.valueCount = ValueCount(kind);
    for (int i = 0; i < record.valueCount; ++i) {
        // The cast restores the sign: the bytes FF FE give -2.
        record.values[i] = static_cast<std::int16_t>(field[4 + 2 * i] << 8 | field[5 + 2 * i]);
    }
}

std::int32_t FindLineEnd(const std::uint8_t* buffer, std::int32_t from, std::int32_t end) {
    for (std::int32_t i = from; i < end; ++i) {
        if (buffer[i] == 0x0A) {
            return i;
        }
    }
    return -1;
}

}  // namespace

RecordKind FindPrefix(const std::uint8_t* buffer, std::int32_t start, std::int32_t end,
                      std::int32_t& at) {
    at = start;
    // With fewer than three bytes nothing is searched, and at stays at start so that they are all
    // kept.
    if (end - start < 3) {
        return RecordKind::None;
    }
    while (end - at >= 3) {
        for (int i = 0; i < PrefixCount; ++i) {
            const std::int32_t m = PrefixLength[i];
            if (end - at >= m) {
                if (std::memcmp(buffer + at, PrefixTable[i].data(), m) == 0) {
                    // At one position the first matching entry in table order wins.
                    return static_cast<RecordKind>(i);
                }
            } else if (std::memcmp(buffer + at, PrefixTable[i].data(), end - at) == 0) {
                // The bytes left could be the beginning of this prefix, so the search ends here
                // and at marks where to resume once more data is there.
                return RecordKind::None;
            }
        }
        ++at;
    }
    // The last two bytes have not been tried, and a prefix may begin in them, so they are kept.
    at = end - 2;
    return RecordKind::None;
}

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes) {
    std::uint64_t valuesCut = 0;
    return Tokenize(buffer, length, records, skippedRecords, skippedBytes, valuesCut);
}

int Tokenize(std::uint8_t* buffer, std::int32_t& length,
             std::span<SampleRecord, MaxRecordsPerCall> records, std::uint32_t& skippedRecords,
             std::uint64_t& skippedBytes, std::uint64_t& valuesCut) {
    std::int32_t scan = 0;
    int count = 0;
    std::int32_t stop = 0;
    for (;;) {
        std::int32_t at = 0;
        RecordKind kind = FindPrefix(buffer, scan, length, at);
        if (at > scan) {
            skippedBytes += at - scan;
        }
        if (kind == RecordKind::None) {
            stop = at;
            break;
        }
        const int index = KindIndex(kind);
        // For these kinds two commas right after the prefix mark the text form, whose index is 5
        // higher. Until both bytes are in the buffer the choice cannot be made, so the prefix
        // waits.
        if (index >= 8 && index <= 12) {
            if (at + PrefixLength[index] + 2 > length) {
                stop = at;
                break;
            }
            if (buffer[at + PrefixLength[index]] == 0x2C &&
                buffer[at + PrefixLength[index] + 1] == 0x2C) {
                kind = static_cast<RecordKind>(index + 5);
            }
        }
        const int twin = KindIndex(kind);
        if (twin <= 3) {
            skippedBytes += PrefixLength[twin];
            scan = at + PrefixLength[twin];
        } else if (twin <= 7) {
            const std::int32_t lineEnd = FindLineEnd(buffer, at, length);
            if (lineEnd < 0) {
                // A line without an end normally waits for more data. When it already fills the
                // whole buffer no more can arrive, so one byte is dropped to keep the scan moving.
                if (at == 0 && length >= ReadBufferSize) {
                    skippedBytes += 1;
                    scan = at + 1;
                } else {
                    stop = at;
                    break;
                }
            } else {
                skippedBytes += lineEnd - at + 1;
                scan = lineEnd + 1;
            }
        } else if (twin <= 12) {
            const std::int32_t size = BinarySize(kind);
            if (length - at < size) {
                stop = at;
                break;
            }
            // A wrong end byte drops a single byte and ends this call, returning the records found
            // so far. The next search starts inside the refused record, so a real prefix within it
            // is still found.
            if (buffer[at + size - 1] != 0xC1) {
                skippedRecords += 1;
                skippedBytes += 1;
                stop = at + 1;
                break;
            }
            DecodeBinary(buffer + at, kind, records[count]);
            count += 1;
            scan = at + size;
        } else {
            const std::int32_t lineEnd = FindLineEnd(buffer, at, length);
            const std::int32_t lineLength = lineEnd < 0 ? -1 : lineEnd - at + 1;
            // An unfinished line waits only while it could still fit the copy; a longer one has
            // lineLength -1 and is refused below.
            if (lineEnd < 0 && length - at < LineCopySize - 1) {
                stop = at;
                break;
            }
            std::uint64_t cut = 0;
            if (lineLength > 0 && lineLength < LineCopySize &&
                ParseLine(buffer + at, lineLength, kind, records[count], cut)) {
                // Cuts are added only for an accepted line. A refused line may leave values in
                // records[count], but the next record overwrites that place.
                valuesCut += cut;
                count += 1;
                scan = at + lineLength;
            } else {
                skippedRecords += 1;
                skippedBytes += 1;
                scan = at + 1;
            }
        }
        // Tested after every step, so records[count] stays within the span; the bytes from scan on
        // remain for the next call.
        if (count == MaxRecordsPerCall) {
            stop = scan;
            break;
        }
    }
    if (stop < length) {
        // The two ranges may overlap, which memmove allows.
        std::memmove(buffer, buffer + stop, length - stop);
        length -= stop;
    } else {
        length = 0;
    }
    return count;
}

}  // namespace reference
