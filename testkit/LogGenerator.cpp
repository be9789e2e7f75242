#include "testkit/LogGenerator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <ostream>

#include "devlog/LogTokenizer.h"
#include "devlog/PrefixTable.h"

namespace {

// splitmix64: tiny, fast and fully specified, so a seed gives the same log everywhere.
class Random {
  public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound), by the multiply-shift method.
    std::uint32_t Below(std::uint32_t bound) {
        return static_cast<std::uint32_t>(((Next() >> 32) * bound) >> 32);
    }

  private:
    std::uint64_t m_state;
};

// Time stamps stay below 10^8 ms so that they fit the 8-digit time field.
constexpr std::uint32_t TimeLimit = 100'000'000;
constexpr std::uint32_t MsPerDay = 86'400'000;
constexpr std::size_t ScratchSize = 4096;

// The first three bytes of every prefix: noise must never hold them in a row, or it would begin
// a (possibly cut) prefix.
struct PrefixStarts {
    std::array<bool, 256> firstByte{};
    std::array<std::uint32_t, PrefixCount> triples{};
};

constexpr std::uint32_t Triple(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    return std::uint32_t{a} << 16 | std::uint32_t{b} << 8 | c;
}

constexpr PrefixStarts BuildPrefixStarts() {
    PrefixStarts starts;
    for (int i = 0; i < PrefixCount; ++i) {
        const auto* text = PrefixTable[i].data();
        starts.firstByte[static_cast<std::uint8_t>(text[0])] = true;
        starts.triples[i] =
            Triple(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
                   static_cast<std::uint8_t>(text[2]));
    }
    return starts;
}

constexpr PrefixStarts Starts = BuildPrefixStarts();

// Collects items into blocks for the sink and cuts the log off at the requested size.
class BlockWriter {
  public:
    BlockWriter(const LogSink& sink, std::uint64_t size) : m_sink(sink), m_remaining(size) {
        m_block.reserve(LogBlockSize);
    }

    bool Full() const { return m_remaining == 0; }

    void Put(std::span<const std::uint8_t> item, bool isSampleRecord) {
        const std::size_t kept =
            static_cast<std::size_t>(std::min<std::uint64_t>(item.size(), m_remaining));
        for (std::size_t done = 0; done < kept;) {
            const std::size_t part = std::min(kept - done, LogBlockSize - m_block.size());
            m_block.insert(m_block.end(), item.begin() + done, item.begin() + done + part);
            done += part;
            if (m_block.size() == LogBlockSize) {
                Flush();
            }
        }
        m_remaining -= kept;
        m_summary.bytes += kept;
        if (isSampleRecord && kept == item.size()) {
            ++m_summary.sampleRecords;
        }
        if (kept >= 2) {
            m_last[0] = item[kept - 2];
            m_last[1] = item[kept - 1];
        } else if (kept == 1) {
            m_last[0] = m_last[1];
            m_last[1] = item[0];
        }
    }

    LogSummary Finish() {
        Flush();
        return m_summary;
    }

    // The last two bytes written, which a following noise run must not complete to a prefix.
    std::array<std::uint8_t, 2> Last() const { return m_last; }

  private:
    void Flush() {
        if (!m_block.empty()) {
            m_sink(m_block);
            m_block.clear();
        }
    }

    const LogSink& m_sink;
    std::uint64_t m_remaining;
    std::vector<std::uint8_t> m_block;
    LogSummary m_summary;
    std::array<std::uint8_t, 2> m_last{};
};

// One item under construction.
class Item {
  public:
    void Clear() { m_size = 0; }
    void Byte(std::uint8_t byte) { m_bytes[m_size++] = byte; }
    void Text(std::string_view text) {
        std::memcpy(m_bytes.data() + m_size, text.data(), text.size());
        m_size += text.size();
    }
    void Number(std::int64_t value) {
        auto* first = reinterpret_cast<char*>(m_bytes.data() + m_size);
        m_size = static_cast<std::size_t>(std::to_chars(first, first + 24, value).ptr -
                                          reinterpret_cast<char*>(m_bytes.data()));
    }
    void Digits(std::uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            m_bytes[m_size + i] = static_cast<std::uint8_t>('0' + value % 10);
            value /= 10;
        }
        m_size += static_cast<std::size_t>(width);
    }
    void Be32(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            Byte(static_cast<std::uint8_t>(value >> shift));
        }
    }
    void Be16(std::int16_t value) {
        const auto raw = static_cast<std::uint16_t>(value);
        Byte(static_cast<std::uint8_t>(raw >> 8));
        Byte(static_cast<std::uint8_t>(raw));
    }
    std::size_t Size() const { return m_size; }
    void Truncate(std::size_t size) { m_size = std::min(m_size, size); }
    std::span<const std::uint8_t> Bytes() const { return {m_bytes.data(), m_size}; }
    std::span<std::uint8_t> Tail(std::size_t count) {
        m_size += count;
        return {m_bytes.data() + m_size - count, count};
    }

  private:
    std::array<std::uint8_t, ScratchSize> m_bytes{};
    std::size_t m_size = 0;
};

enum class Damage { None, BadTerminator, MissingValue, BadTimeLength, Cut };

// How a session sends its records: binary records, text lines, or text lines that begin with
// a binary prefix and two commas.
enum class Form { Binary, Text, Twin };

// One sample kind of a session, sent on every `every`-th tick.
struct Stream {
    RecordKind kind = RecordKind::None;
    std::uint32_t every = 1;
};

// A stretch of recording with one setting of the sensor: a main kind on every tick, up to two
// side kinds now and then, one form and one form of time field. A real log is made of such
// stretches, which is also what lets a reader's branch predictors settle.
struct Session {
    Form form = Form::Binary;
    std::array<Stream, 3> streams{};
    int streamCount = 0;
    bool clockTime = false;
    std::uint32_t ticks = 0;
};

// Rates of the mixed profile's faults, per thousand sample records.
constexpr std::uint32_t DamagePerMille = 3;
constexpr std::uint32_t GlitchPerMille = 1;

// The interleaved profile's items, in per cent of all items: binary records, text lines,
// replies and noise runs; the rest are damaged records.
constexpr std::uint32_t InterleavedBinaryShare = 45;
constexpr std::uint32_t InterleavedTextShare = 35;
constexpr std::uint32_t InterleavedReplyShare = 8;
constexpr std::uint32_t InterleavedNoiseShare = 7;
constexpr std::uint32_t LongestInterleavedNoise = 40;

class Generator {
  public:
    Generator(LogProfile profile, std::uint64_t seed, const LogSink& sink, std::uint64_t size)
        : m_profile(profile),
          m_random(seed),
          m_writer(sink, size),
          m_timeMs(m_random.Below(TimeLimit / 2)) {}

    LogSummary Run() {
        while (!m_writer.Full()) {
            if (m_profile == LogProfile::Noise) {
                m_item.Clear();
                Noise(ScratchSize, false);
                Emit(false);
                continue;
            }
            if (m_profile == LogProfile::Interleaved) {
                InterleavedItem();
                continue;
            }
            const Session session = NewSession();
            for (std::uint32_t tick = 0; tick < session.ticks && !m_writer.Full(); ++tick) {
                for (int i = 0; i < session.streamCount; ++i) {
                    if (tick % session.streams[i].every == 0) {
                        Sample(session, session.streams[i].kind);
                    }
                }
            }
            if (m_profile == LogProfile::Mixed) {
                Exchange();
            }
        }
        return m_writer.Finish();
    }

  private:
    Session NewSession() {
        Session session;
        const std::uint32_t pick = m_random.Below(100);
        switch (m_profile) {
            case LogProfile::Binary:
                session.form = Form::Binary;
                break;
            case LogProfile::Text:
                session.form = pick < 75 ? Form::Text : Form::Twin;
                break;
            default:
                session.form = pick < 45 ? Form::Binary : pick < 85 ? Form::Text : Form::Twin;
                break;
        }
        session.clockTime = m_random.Below(2) == 0;
        session.ticks = 20 + m_random.Below(400);
        session.streams[0].kind =
            session.form == Form::Text ? RandomTextKind() : RandomBinaryKind();
        session.streamCount = 1 + static_cast<int>(m_random.Below(3));
        for (int i = 1; i < session.streamCount; ++i) {
            constexpr std::array<std::uint32_t, 3> Periods = {4, 10, 25};
            session.streams[i].every = Periods[m_random.Below(3)];
            if (m_profile == LogProfile::Binary) {
                session.streams[i].kind = RandomBinaryKind();
            } else if (session.form == Form::Binary && m_random.Below(2) == 0) {
                session.streams[i].kind = RandomBinaryKind();
            } else {
                // Analog and digital inputs and the temperature come as text lines only.
                session.streams[i].kind =
                    session.form == Form::Text ? RandomTextKind() : RandomTextOnlyKind();
            }
        }
        return session;
    }

    // One sample record of the session, now and then damaged or followed by a burst of noise
    // in the mixed profile.
    void Sample(const Session& session, RecordKind kind) {
        Damage damage = Damage::None;
        const bool faults = m_profile == LogProfile::Mixed;
        if (faults && m_random.Below(1000) < DamagePerMille) {
            damage = static_cast<Damage>(1 + m_random.Below(4));
        }
        if (IsBinaryKind(kind) && session.form == Form::Binary) {
            if (damage == Damage::MissingValue || damage == Damage::BadTimeLength) {
                damage = Damage::BadTerminator;
            }
            BinaryRecord(kind, damage);
        } else {
            if (damage == Damage::BadTerminator) {
                damage = Damage::MissingValue;
            }
            TextLine(kind, damage, session.clockTime);
        }
        if (damage == Damage::Cut) {
            // A record cut off in the middle, as when the link dropped out.
            m_item.Truncate(1 + m_random.Below(static_cast<std::uint32_t>(m_item.Size() - 1)));
        }
        Emit(damage == Damage::None);
        if (faults && m_random.Below(1000) < GlitchPerMille) {
            m_item.Clear();
            Noise(1 + m_random.Below(32), true);
            Emit(false);
        }
    }

    // One item of a stream in which every record may be of another kind than the last.
    void InterleavedItem() {
        std::uint32_t pick = m_random.Below(100);
        if (pick < InterleavedBinaryShare) {
            BinaryRecord(RandomBinaryKind(), Damage::None);
            Emit(true);
            return;
        }
        pick -= InterleavedBinaryShare;
        if (pick < InterleavedTextShare) {
            TextLine(RandomInterleavedTextKind(), Damage::None, m_random.Below(2) == 0);
            Emit(true);
            return;
        }
        pick -= InterleavedTextShare;
        if (pick < InterleavedReplyShare) {
            Reply(static_cast<RecordKind>(m_random.Below(8)));
            Emit(false);
            return;
        }
        pick -= InterleavedReplyShare;
        m_item.Clear();
        if (pick < InterleavedNoiseShare) {
            Noise(1 + m_random.Below(LongestInterleavedNoise), true);
            Emit(false);
            return;
        }
        const auto damage = static_cast<Damage>(1 + m_random.Below(4));
        if (m_random.Below(2) == 0) {
            BinaryRecord(RandomBinaryKind(),
                         damage == Damage::Cut ? Damage::None : Damage::BadTerminator);
        } else {
            TextLine(RandomInterleavedTextKind(),
                     damage == Damage::BadTerminator ? Damage::MissingValue : damage,
                     m_random.Below(2) == 0);
        }
        if (damage == Damage::Cut) {
            m_item.Truncate(1 + m_random.Below(static_cast<std::uint32_t>(m_item.Size() - 1)));
        }
        Emit(false);
    }

    // A text kind, or now and then a binary kind whose prefix and two commas begin the line.
    RecordKind RandomInterleavedTextKind() {
        return m_random.Below(10) == 0 ? RandomBinaryKind() : RandomTextKind();
    }

    // A value field of the interleaved profile: any 16-bit value, now and then after an empty
    // field, with a blank before or after it, or with a plus sign.
    void InterleavedValue() {
        m_item.Byte(',');
        const std::uint32_t look = m_random.Below(32);
        const auto value =
            static_cast<std::int16_t>(static_cast<std::int32_t>(m_random.Below(65536)) - 32768);
        if (look == 0) {
            m_item.Byte(',');
        } else if (look == 1) {
            m_item.Byte(' ');
        } else if (look == 2 && value > 0) {
            m_item.Byte('+');
        }
        m_item.Number(value);
        if (look == 3) {
            m_item.Byte(' ');
        }
    }

    // Between sessions the host sends commands; the sensor's replies and now and then the noise
    // of a reconnection remain in the log.
    void Exchange() {
        if (m_random.Below(4) == 0) {
            m_item.Clear();
            Noise(1 + m_random.Below(64), true);
            Emit(false);
        }
        for (std::uint32_t replies = 1 + m_random.Below(3); replies > 0; --replies) {
            Reply(static_cast<RecordKind>(m_random.Below(8)));
            Emit(false);
        }
    }

    void Emit(bool isSampleRecord) { m_writer.Put(m_item.Bytes(), isSampleRecord); }

    RecordKind RandomBinaryKind() {
        return static_cast<RecordKind>(KindIndex(RecordKind::Senb) + m_random.Below(5));
    }
    RecordKind RandomTextKind() {
        return static_cast<RecordKind>(KindIndex(RecordKind::Sens) + m_random.Below(8));
    }
    RecordKind RandomTextOnlyKind() {
        return static_cast<RecordKind>(KindIndex(RecordKind::Adin) + m_random.Below(3));
    }

    std::uint32_t NextTime() {
        m_timeMs = (m_timeMs + 1 + m_random.Below(20)) % TimeLimit;
        return m_timeMs;
    }

    // Readings of every size: mostly small, now and then across the whole 16-bit range.
    std::int16_t Reading() {
        constexpr std::array<std::uint32_t, 4> Spans = {10, 1000, 20000, 65536};
        const std::uint32_t span = Spans[m_random.Below(4)];
        return static_cast<std::int16_t>(static_cast<std::int32_t>(m_random.Below(span)) -
                                         static_cast<std::int32_t>(span / 2));
    }

    void BinaryRecord(RecordKind kind, Damage damage) {
        m_item.Clear();
        m_item.Text(PrefixTable[KindIndex(kind)]);
        m_item.Be32(NextTime());
        for (int i = 0; i < ValueCountOf(kind); ++i) {
            m_item.Be16(Reading());
        }
        m_item.Byte(damage == Damage::BadTerminator
                        ? static_cast<std::uint8_t>(RecordTerminator + 1 + m_random.Below(255))
                        : RecordTerminator);
    }

    // kind may be a binary kind: its prefix and two commas then begin the line.
    void TextLine(RecordKind kind, Damage damage, bool clockTime) {
        m_item.Clear();
        m_item.Text(PrefixTable[KindIndex(kind)]);
        if (IsBinaryKind(kind)) {
            m_item.Text(",,");
        }
        const RecordKind twin = TextTwinOf(kind);
        if (twin == RecordKind::Adin || twin == RecordKind::Rdio) {
            m_item.Number(m_random.Below(8) == 0 ? m_random.Below(1000) : m_random.Below(16));
            m_item.Byte(',');
        }
        TimeField(damage == Damage::BadTimeLength, clockTime);
        int values = ValueCountOf(kind);
        if (damage == Damage::MissingValue) {
            values -= 1 + static_cast<int>(m_random.Below(static_cast<std::uint32_t>(values)));
        } else if (m_random.Below(30) == 0) {
            values += 1;  // the sensor's firmware may append fields that are not read
        }
        for (int i = 0; i < values; ++i) {
            if (m_profile == LogProfile::Interleaved) {
                InterleavedValue();
                continue;
            }
            m_item.Byte(',');
            if (m_random.Below(40) == 0) {
                m_item.Byte(',');  // an empty field
            }
            const std::int16_t value = Reading();
            if (value > 0 && m_random.Below(20) == 0) {
                m_item.Byte('+');
            }
            m_item.Number(value);
        }
        m_item.Text("\r\n");
    }

    void TimeField(bool badLength, bool clockTime) {
        const std::uint32_t timeMs = NextTime();
        if (badLength) {
            const int width = m_random.Below(2) == 0 ? 7 : 10;
            m_item.Digits(timeMs, width);
        } else if (!clockTime) {
            m_item.Digits(timeMs, 8);
        } else {
            const std::uint32_t ofDay = timeMs % MsPerDay;
            const std::uint32_t clock = ofDay / 3'600'000 * 10'000'000 +
                                        ofDay / 60'000 % 60 * 100'000 + ofDay / 1'000 % 60 * 1'000 +
                                        ofDay % 1'000;
            m_item.Digits(clock, 9);
        }
    }

    void Reply(RecordKind kind) {
        m_item.Clear();
        m_item.Text(PrefixTable[KindIndex(kind)]);
        switch (kind) {
            case RecordKind::Volt:
                m_item.Number(3);
                m_item.Byte('.');
                m_item.Digits(m_random.Below(1000), 3);
                break;
            case RecordKind::Time:
                m_item.Digits(m_random.Below(24), 2);
                m_item.Byte(':');
                m_item.Digits(m_random.Below(60), 2);
                m_item.Byte(':');
                m_item.Digits(m_random.Below(60), 2);
                break;
            case RecordKind::Sett:
                m_item.Number(m_random.Below(1000));
                m_item.Byte(',');
                m_item.Number(m_random.Below(16));
                break;
            case RecordKind::Ver:
                m_item.Text("1.0.");
                m_item.Number(m_random.Below(10));
                break;
            default:
                return;  // a reply token is its prefix alone
        }
        m_item.Text("\r\n");
    }

    // Appends random bytes to the (empty) item, changed where three in a row would begin a
    // prefix. A run that other items follow ends in a byte with bit 7 set, which no prefix holds
    // in its first two places.
    void Noise(std::size_t count, bool beforeItem) {
        std::array<std::uint8_t, 2> last = m_writer.Last();
        std::span<std::uint8_t> out = m_item.Tail(count);
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 8 == 0) {
                bits = m_random.Next();
            }
            auto byte = static_cast<std::uint8_t>(bits >> (8 * (i % 8)));
            if (Starts.firstByte[last[0]] && BeginsPrefix(Triple(last[0], last[1], byte))) {
                byte ^= 0x80;
            }
            out[i] = byte;
            last = {last[1], byte};
        }
        if (beforeItem) {
            out[count - 1] |= 0x80;
        }
    }

    static bool BeginsPrefix(std::uint32_t triple) {
        return std::find(Starts.triples.begin(), Starts.triples.end(), triple) !=
               Starts.triples.end();
    }

    LogProfile m_profile;
    Random m_random;
    BlockWriter m_writer;
    Item m_item;
    std::uint32_t m_timeMs;
};

constexpr std::array<std::string_view, 5> ProfileNames = {"mixed", "binary", "text", "noise",
                                                          "interleaved"};

}  // namespace

std::optional<LogProfile> LogProfileFromName(std::string_view name) {
    for (std::size_t i = 0; i < ProfileNames.size(); ++i) {
        if (ProfileNames[i] == name) {
            return static_cast<LogProfile>(i);
        }
    }
    return std::nullopt;
}

std::string_view LogProfileName(LogProfile profile) {
    return ProfileNames[static_cast<std::size_t>(profile)];
}

LogSummary GenerateDeviceLog(LogProfile profile, std::uint64_t seed, std::uint64_t size,
                             const LogSink& sink) {
    return Generator(profile, seed, sink, size).Run();
}

LogSummary GenerateDeviceLog(LogProfile profile, std::uint64_t seed, std::uint64_t size,
                             std::ostream& out) {
    return GenerateDeviceLog(profile, seed, size, [&out](std::span<const std::uint8_t> block) {
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(block.size()));
    });
}

LogSummary WriteDeviceLogFile(const std::string& path, LogProfile profile, std::uint64_t seed,
                              std::uint64_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return GenerateDeviceLog(profile, seed, size, out);
}

std::vector<std::uint8_t> DeviceLogBytes(LogProfile profile, std::uint64_t seed, std::uint64_t size,
                                         LogSummary* summary) {
    std::vector<std::uint8_t> log;
    log.reserve(static_cast<std::size_t>(size));
    const LogSummary written =
        GenerateDeviceLog(profile, seed, size, [&log](std::span<const std::uint8_t> block) {
            log.insert(log.end(), block.begin(), block.end());
        });
    if (summary != nullptr) {
        *summary = written;
    }
    return log;
}
