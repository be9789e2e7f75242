// Decodes arbitrary bytes as the job does, writes the records with both writers into real files
// (Vantrel; CSV in both time styles, split at a small row limit) and reads every line back: it
// has to parse, strictly, to the record it came from.
//
// Input: byte 0 gives the CSV row limit (1 to 16, raised where it would make more than
// MaxPieces pieces); the rest is the device log.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/JobEvents.h"
#include "convert/OutputPieces.h"
#include "devlog/LogDecoder.h"
#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"
#include "fileio/OutputFile.h"
#include "formats/CsvWriter.h"
#include "formats/VantrelWriter.h"
#include "testkit/ScratchFolder.h"

namespace {

// Aborts so that the fuzzing engine sees a crash. The detail may be a view with no ending zero, so
// its length is passed as the precision.
[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_writers: %s: %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// Unlike assert, this also runs in a build with NDEBUG, and so do the calls inside its conditions,
// such as file.Create and file.Close.
void Check(bool condition, const char* what, std::string_view detail = {}) {
    if (!condition) {
        Fail(what, detail);
    }
}

// The pieces' front end: nothing to show, only the pieces to remember.
class QuietEvents : public JobEvents {
  public:
    std::vector<std::string> pieces;

    RunFlags& Flags() override { return flags_; }
    std::optional<std::string> NextSource() override { return std::nullopt; }
    void OutputCreated(int, const std::string& path) override { pieces.push_back(path); }

  private:
    RunFlags flags_;
};

// Each piece's name is found by testing every earlier one, so many pieces cost more than they
// find.
constexpr std::size_t MaxPieces = 24;

const std::string& g_folder =
    ProcessScratchFolder();  // ends in a separator; emptied after every input

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// CheckCsv expects log.csv as the name of its first piece, in both time styles, so nothing may be
// left from an earlier pass.
void EmptyFolder() {
    for (const auto& entry : std::filesystem::directory_iterator(g_folder)) {
        std::filesystem::remove(entry.path());
    }
}

// The records of each decoding step of the whole log.
std::vector<std::vector<SampleRecord>> Decode(std::span<const std::uint8_t> log) {
    // Kept batch by batch, so that the writers get the records split up just as the decoder gave
    // them out.
    std::vector<std::vector<SampleRecord>> chunks;
    const auto keep = [&](const DecodedChunk& chunk) {
        chunks.emplace_back(chunk.records.begin(), chunk.records.end());
    };
    static LogDecoder decoder;  // large: one for every input
    // The decoder lives on between inputs. Without the reset the records could depend on the input
    // before, and a failure could not be repeated from its input alone.
    decoder.Reset();
    decoder.Feed(log, keep);
    decoder.Finish(keep);
    return chunks;
}

// Reads a strict decimal number from the front of text: digits without a needless leading zero,
// after a minus sign when allowed. Removes it from text.
template <typename Integer>
bool TakeNumber(std::string_view& text, Integer& value) {
    // On failure text is left as it was. A minus sign needs no extra test for unsigned types,
    // since from_chars does not accept one there: "-5" fails for uint32_t and passes for int16_t.
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t digitsBegin = negative ? 1 : 0;
    std::size_t digitsEnd = digitsBegin;
    while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') {
        ++digitsEnd;
    }
    const std::size_t digits = digitsEnd - digitsBegin;
    // Turns away "", "-", "007" and "-0", while a lone "0" passes. from_chars would take the last
    // two of these, and padded numbers would go unnoticed.
    if (digits == 0 || (digits > 1 && text[digitsBegin] == '0') ||
        (negative && text.substr(1, digits) == "0")) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + digitsEnd, value);
    if (error != std::errc{} || end != text.data() + digitsEnd) {
        return false;
    }
    text.remove_prefix(digitsEnd);
    return true;
}

bool TakeText(std::string_view& text, std::string_view expected) {
    if (!text.starts_with(expected)) {
        return false;
    }
    text.remove_prefix(expected.size());
    return true;
}

// ",value" for each of the record's values, then the line's end.
bool ValuesMatch(std::string_view rest, const SampleRecord& record) {
    for (int i = 0; i < record.valueCount; ++i) {
        std::int16_t value = 0;
        if (!TakeText(rest, ",") || !TakeNumber(rest, value) ||
            value != record.values[static_cast<std::size_t>(i)]) {
            return false;
        }
    }
    // Anything left over fails: a record of 5 and -3 matches ",5,-3" but not ",5,-3,0".
    return rest.empty();
}

// Splits text into lines at CR LF; false unless it ends in one.
bool SplitLines(std::string_view text, std::vector<std::string_view>& lines) {
    // The lines are views into text, so the string behind it has to outlive them. Empty text gives
    // no lines and returns true.
    lines.clear();
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos) {
            return false;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return true;
}

// Only the first record decides the columns, even when records of other kinds follow. An Ags twin
// gives the time, ax to az and gx to gz, then an empty line and $data.
std::string ExpectedVantrelHeader(RecordKind first) {
    static constexpr std::string_view Acceleration[] = {"ax", "ay", "az"};
    static constexpr std::string_view AngularRate[] = {"gx", "gy", "gz"};
    static constexpr std::string_view Magnetic[] = {"mx", "my", "mz"};
    std::vector<std::string_view> names;
    const RecordKind twin = TextTwinOf(first);
    // These three tests are independent and their order is the column order: Agmcts passes all of
    // them and gets nine names, from ax to mz.
    if (twin == RecordKind::Sens || twin == RecordKind::Ags || twin == RecordKind::Agmcts) {
        names.insert(names.end(), std::begin(Acceleration), std::end(Acceleration));
    }
    if (twin == RecordKind::Gys || twin == RecordKind::Ags || twin == RecordKind::Agmcts) {
        names.insert(names.end(), std::begin(AngularRate), std::end(AngularRate));
    }
    if (twin == RecordKind::Mcts || twin == RecordKind::Agmcts) {
        names.insert(names.end(), std::begin(Magnetic), std::end(Magnetic));
    }
    if (twin == RecordKind::Adin) {
        names.push_back("AD");
    } else if (twin == RecordKind::Rdio) {
        names.push_back("DI");
    } else if (twin == RecordKind::Temp) {
        names.push_back("TEMP");
    }
    std::string header = "$var time msec\r\n";
    for (const std::string_view name : names) {
        header.append("$var ").append(name).append(" short\r\n");
    }
    return header + "\r\n$data\r\n";
}

void CheckVantrel(const std::vector<std::vector<SampleRecord>>& chunks,
                  const std::vector<SampleRecord>& all) {
    const std::string path = g_folder + "log.dat";
    OutputFile file;
    FileError error;
    Check(file.Create(path, error), "cannot create", path);
    OutputSink sink(file);
    VantrelWriter writer;
    writer.StartFile();
    for (const auto& chunk : chunks) {
        writer.WriteRecords(sink, chunk);
    }
    // Closed before reading back, since buffered bytes may reach the file only then.
    Check(file.Close(), "cannot write", path);
    const std::string content = ReadWhole(path);
    // Without a record there is no kind to choose columns by, so not even the header may be there.
    if (all.empty()) {
        Check(content.empty(), "a Vantrel file without records is not empty");
        return;
    }
    const std::string header = ExpectedVantrelHeader(all.front().kind);
    Check(content.starts_with(header), "Vantrel header", content.substr(0, header.size()));
    std::vector<std::string_view> lines;
    Check(SplitLines(std::string_view(content).substr(header.size()), lines),
          "Vantrel data does not end in CR LF");
    Check(lines.size() == all.size(), "Vantrel line count");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A copy for the Take functions to shorten, so that lines[i] stays whole for the message.
        // ValuesMatch has to come last in the condition, as it reads what TakeNumber left behind
        // the time.
        std::string_view rest = lines[i];
        std::uint32_t timeMs = 0;
        Check(TakeNumber(rest, timeMs) && timeMs == all[i].timeMs && ValuesMatch(rest, all[i]),
              "Vantrel line", lines[i]);
    }
}

// hhmmssmmm with at least two digits of hours, not reduced to a day.
bool TakeTimeOfDay(std::string_view& text, std::uint32_t& timeMs) {
    // The fields are cut from the right, since only the hours vary in length: three digits of
    // milliseconds, two of seconds, two of minutes. "100203004" is 10 h 2 min 3 s 4 ms, or
    // 36123004.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits < 9) {
        return false;
    }
    const std::string_view hoursText = text.substr(0, digits - 7);
    // "01" is a valid hour, but "010" has a needless zero.
    if (hoursText.size() > 2 && hoursText.front() == '0') {
        return false;
    }
    const auto part = [&](std::size_t from, std::size_t count) {
        std::uint64_t value = 0;
        std::from_chars(text.data() + from, text.data() + from + count, value);
        return value;
    };
    const std::uint64_t hours = part(0, digits - 7);
    const std::uint64_t minutes = part(digits - 7, 2);
    const std::uint64_t seconds = part(digits - 5, 2);
    const std::uint64_t milliseconds = part(digits - 3, 3);
    if (minutes >= 60 || seconds >= 60) {
        return false;
    }
    // Summed in 64 bits so that a result too large for 32 bits can be seen and refused.
    // "11930247295", or 1193 h 2 min 47.295 s, is exactly UINT32_MAX and still passes.
    const std::uint64_t total =
        hours * 3'600'000 + minutes * 60'000 + seconds * 1'000 + milliseconds;
    if (total > UINT32_MAX) {
        return false;
    }
    timeMs = static_cast<std::uint32_t>(total);
    text.remove_prefix(digits);
    return true;
}

bool CsvLineMatches(std::string_view line, const SampleRecord& record, CsvTimeStyle style) {
    const RecordKind twin = TextTwinOf(record.kind);
    if (!TakeText(line, PrefixTable[static_cast<std::size_t>(KindIndex(twin))])) {
        return false;
    }
    if (twin == RecordKind::Adin || twin == RecordKind::Rdio) {
        unsigned channel = 0;
        if (!TakeNumber(line, channel) || channel != record.channel || !TakeText(line, ",")) {
            return false;
        }
    }
    std::uint32_t timeMs = 0;
    const bool timeRead =
        style == CsvTimeStyle::TimeOfDay ? TakeTimeOfDay(line, timeMs) : TakeNumber(line, timeMs);
    return timeRead && timeMs == record.timeMs && ValuesMatch(line, record);
}

void CheckCsv(const std::vector<std::vector<SampleRecord>>& chunks,
              const std::vector<SampleRecord>& all, CsvTimeStyle style, std::uint32_t rowLimit) {
    QuietEvents events;
    OutputPieces outputs(events);
    outputs.Begin(0, g_folder + "log.bin", g_folder, "csv");
    // The first piece is created before any record, so a log without records still leaves one
    // empty file.
    Check(outputs.CreateCurrent(), "cannot create", outputs.LastPath());
    CsvWriter writer(CsvOptions{rowLimit, style});
    writer.StartFile();
    for (const auto& chunk : chunks) {
        Check(writer.WriteRecords(outputs, chunk), "a piece could not be created",
              outputs.LastPath());
    }
    Check(outputs.File().Close(), "cannot write", outputs.LastPath());

    // Division rounded up: 33 records at 16 to a piece give 48 / 16 = 3. For no records it would
    // give 0, hence the separate case.
    const std::size_t pieceCount = all.empty() ? 1 : (all.size() + rowLimit - 1) / rowLimit;
    Check(events.pieces.size() == pieceCount, "CSV piece count");
    std::size_t next = 0;
    std::vector<std::string_view> lines;
    for (std::size_t piece = 0; piece < events.pieces.size(); ++piece) {
        char name[32];
        if (piece == 0) {
            std::snprintf(name, sizeof name, "log.csv");
        } else {
            std::snprintf(name, sizeof name, "log_%03zu.csv", piece);
        }
        Check(events.pieces[piece] == g_folder + name, "CSV piece name", events.pieces[piece]);
        const std::string content = ReadWhole(events.pieces[piece]);
        Check(SplitLines(content, lines), "CSV piece does not end in CR LF", content);
        const bool last = piece + 1 == events.pieces.size();
        // Every piece but the last has to be full, and the last may be empty only when there are
        // no records at all. This catches a writer that opens a new piece as soon as one is full
        // instead of waiting for the next record.
        Check(last ? lines.size() <= rowLimit && (lines.size() > 0 || all.empty())
                   : lines.size() == rowLimit,
              "CSV piece size", events.pieces[piece]);
        for (const std::string_view line : lines) {
            // next runs on across the pieces, so a record lost or repeated at a split shows up
            // here or in the final count. Its bound is tested first, so that a surplus line does
            // not read past the end of all.
            Check(next < all.size() && CsvLineMatches(line, all[next], style), "CSV line", line);
            ++next;
        }
    }
    Check(next == all.size(), "CSV records missing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto chunks = Decode(std::span<const std::uint8_t>(data + 1, size - 1));
    std::vector<SampleRecord> all;
    for (const auto& chunk : chunks) {
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    // The byte gives 1 to 16; the other term is the record count divided by MaxPieces, rounded up.
    // A byte of 5 asks for 6 rows, but 480 records raise that to 503 / 24 = 20, which makes
    // exactly 24 pieces.
    const auto rowLimit = static_cast<std::uint32_t>(
        std::max<std::size_t>(1u + data[0] % 16u, (all.size() + MaxPieces - 1) / MaxPieces));
    CheckVantrel(chunks, all);
    for (const CsvTimeStyle style : {CsvTimeStyle::TimeOfDay, CsvTimeStyle::MsSinceMidnight}) {
        EmptyFolder();
        CheckCsv(chunks, all, style, rowLimit);
    }
    EmptyFolder();
    return 0;
}
