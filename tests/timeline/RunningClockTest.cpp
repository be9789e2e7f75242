/*
 * Tests how RunningClock turns stamps that wrap at midnight, jump or are damaged into a running
 * time that never goes back. Place feeds bare stamps straight to a clock, while PlaceLog sends
 * text through LogDecoder first. Both collect what the clock hands to its callback, which may come
 * later than the Add of the same record, since an outlier is placed with the help of the record
 * after it. Finish must therefore follow the last Add, or held records stay inside the clock.
 */
#include "timeline/RunningClock.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

#include "devlog/LogDecoder.h"

namespace {

constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Minute = 60'000;

// One record as the clock handed it out: its stamp as read, its running time and its mark. The
// defaulted comparison covers all three, so comparing two vectors of these also compares the
// marks.
struct Placed {
    std::uint32_t stamp = 0;
    std::int64_t running = 0;
    TimeMark mark = TimeMark::None;
    bool operator==(const Placed&) const = default;
};

// With finish false, records the clock still holds are missing from the result and stay in the
// clock, ready to come out of it or of a copy later.
std::vector<Placed> Place(RunningClock& clock, const std::vector<std::int64_t>& stamps,
                          bool finish = true) {
    std::vector<Placed> placed;
    const auto onPlaced = [&](const SampleRecord& record, std::int64_t running, TimeMark mark) {
        placed.push_back({record.timeMs, running, mark});
    };
    for (std::int64_t stamp : stamps) {
        SampleRecord record;
        // Stamps are 64-bit here for the arithmetic in the tests; the largest used lie below two
        // days, 172,800,000 ms, and fit 32 bits.
        record.timeMs = static_cast<std::uint32_t>(stamp);
        clock.Add(record, onPlaced);
    }
    if (finish) {
        clock.Finish(onPlaced);
    }
    return placed;
}

std::vector<Placed> Place(const std::vector<std::int64_t>& stamps) {
    RunningClock clock;
    return Place(clock, stamps);
}

std::vector<std::int64_t> Runnings(const std::vector<Placed>& placed) {
    std::vector<std::int64_t> out;
    for (const Placed& p : placed) {
        out.push_back(p.running);
    }
    return out;
}

std::vector<TimeMark> Marks(const std::vector<Placed>& placed) {
    std::vector<TimeMark> out;
    for (const Placed& p : placed) {
        out.push_back(p.mark);
    }
    return out;
}

// Every 100 ms from `from` up to and including `to`.
std::vector<std::int64_t> Steady(std::int64_t from, std::int64_t to) {
    std::vector<std::int64_t> stamps;
    for (std::int64_t t = from; t <= to; t += 100) {
        stamps.push_back(t);
    }
    return stamps;
}

// Compares stamps by position, which catches a dropped, doubled or swapped record. Equal running
// times pass, as jitter and outliers at either end produce them. It returns void because gtest's
// ASSERT macros need that.
void ExpectEveryRecordInOrderAndForwards(const std::vector<std::int64_t>& stamps,
                                         const std::vector<Placed>& placed) {
    ASSERT_EQ(placed.size(), stamps.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        ASSERT_EQ(placed[i].stamp, static_cast<std::uint32_t>(stamps[i])) << i;
        if (i > 0) {
            ASSERT_GE(placed[i].running, placed[i - 1].running) << i;
        }
    }
}

TEST(RunningClock, OneBadStampIsAnOutlierPlacedBetweenItsNeighbours) {
    std::vector<std::int64_t> stamps = Steady(11 * Hour + 50 * Minute, 12 * Hour + 20 * Minute);
    // One stamp every 100 ms makes 600,000 / 100 = 6000 steps from 11:50 to 12:00.
    const std::size_t noon = static_cast<std::size_t>(10 * Minute / 100);
    ASSERT_EQ(stamps[noon], 12 * Hour);
    stamps[noon] = 12 * Hour + 5 * Minute;

    const std::vector<Placed> placed = Place(stamps);
    ExpectEveryRecordInOrderAndForwards(stamps, placed);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i == noon) {
            EXPECT_EQ(placed[i].mark, TimeMark::Outlier);
            // Halfway between the neighbours at 11:59:59.900 and 12:00:00.100; the stamp's own
            // 12:05 plays no part.
            EXPECT_EQ(placed[i].running, 12 * Hour);
        } else {
            ASSERT_EQ(placed[i].mark, TimeMark::None) << i;
            ASSERT_EQ(placed[i].running, stamps[i]) << i;
        }
    }
    EXPECT_EQ(placed.back().running, 12 * Hour + 20 * Minute);
}

TEST(RunningClock, PlacesEachCaseOnTheRunningTime) {
    using enum TimeMark;
    const std::int64_t day = MsPerDay;
    // The three lists run in parallel, one entry per stamp.
    struct Case {
        const char* name;
        std::vector<std::int64_t> stamps;
        std::vector<std::int64_t> running;
        std::vector<TimeMark> marks;
    };
    // Many cases turn on the record after a jump. In "an early stamp among late ones" 1:00 is
    // followed by 22:00:00.200, so it becomes an outlier at 22:00:00.150, midway between its
    // neighbours; followed by 1:00:00.100 it counts as past midnight, a day on. After the clock is
    // set back, 2:00 takes the last running time, 12:00:00.100, and 2:00:00.100 then lands on
    // 12:00:00.200.
    const Case cases[] = {
        {"forwards and equal", {5, 5, 9}, {5, 5, 9}, {None, None, None}},
        {"up to a second back is jitter",
         {5000, 4000, 4300, 6000},
         {5000, 5000, 5000, 6000},
         {None, None, None, None}},
        {"midnight adds exactly a day",
         {day - 100, 0, 100, 200},
         {day - 100, day, day + 100, day + 200},
         {None, None, None, None}},
        {"midnight after a pause, confirmed by the next record",
         {22 * Hour, 22 * Hour + 100, Hour, Hour + 100},
         {22 * Hour, 22 * Hour + 100, day + Hour, day + Hour + 100},
         {None, None, None, None}},
        {"an early stamp among late ones is no midnight",
         {22 * Hour, 22 * Hour + 100, Hour, 22 * Hour + 200, 22 * Hour + 300},
         {22 * Hour, 22 * Hour + 100, 22 * Hour + 150, 22 * Hour + 200, 22 * Hour + 300},
         {None, None, Outlier, None, None}},
        {"a stamp far back between agreeing neighbours",
         {10 * Hour, 10 * Hour + 100, 9 * Hour, 10 * Hour + 300},
         {10 * Hour, 10 * Hour + 100, 10 * Hour + 200, 10 * Hour + 300},
         {None, None, Outlier, None}},
        {"a clock set back starts a new segment from the last running time",
         {12 * Hour, 12 * Hour + 100, 2 * Hour, 2 * Hour + 100, 2 * Hour + 200},
         {12 * Hour, 12 * Hour + 100, 12 * Hour + 100, 12 * Hour + 200, 12 * Hour + 300},
         {None, None, NewSegment, None, None}},
        {"a long pause is believed",
         {10 * Hour, 10 * Hour + 100, 15 * Hour, 15 * Hour + 100},
         {10 * Hour, 10 * Hour + 100, 15 * Hour, 15 * Hour + 100},
         {None, None, None, None}},
        {"an outlier at the start takes the next record's time",
         {15 * Hour, 10 * Hour, 10 * Hour + 100, 10 * Hour + 200},
         {10 * Hour, 10 * Hour, 10 * Hour + 100, 10 * Hour + 200},
         {Outlier, None, None, None}},
        {"an outlier at the end takes the last record's time",
         {10 * Hour, 10 * Hour + 100, 10 * Hour + 200, 3 * Hour},
         {10 * Hour, 10 * Hour + 100, 10 * Hour + 200, 10 * Hour + 200},
         {None, None, None, Outlier}},
        {"a late outlier at the end",
         {10 * Hour, 10 * Hour + 100, 15 * Hour},
         {10 * Hour, 10 * Hour + 100, 10 * Hour + 100},
         {None, None, Outlier}},
        {"two records cannot tell an outlier",
         {10 * Hour, 15 * Hour},
         {10 * Hour, 15 * Hour},
         {None, None}},
        {"a stamp past a day is a time of day",
         {25 * Hour, Hour + 100, 25 * Hour + 200},
         {Hour, Hour + 100, Hour + 200},
         {None, None, None}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::vector<Placed> placed = Place(test.stamps);
        ExpectEveryRecordInOrderAndForwards(test.stamps, placed);
        EXPECT_EQ(Runnings(placed), test.running);
        EXPECT_EQ(Marks(placed), test.marks);
    }
}

// A copy of the clock taken anywhere resumes as the original goes on: a re-read of a time range
// starts from a saved clock.
TEST(RunningClock, ACopyResumesWhereTheOriginalStood) {
    // 1201 stamps that count on past a day instead of wrapping: index 600 is 86,400,000, exactly
    // midnight.
    std::vector<std::int64_t> stamps = Steady(23 * Hour + 59 * Minute, 24 * Hour + Minute);
    stamps[300] = 2 * Hour;  // an outlier
    stamps[900] = 5 * Hour;  // a new segment from here on
    for (std::size_t i = 901; i < stamps.size(); ++i) {
        stamps[i] = 5 * Hour + static_cast<std::int64_t>(i) * 10;
    }
    const std::vector<Placed> whole = Place(stamps);
    // A cut of n gives the first n stamps to the original. So 300 and 900 copy just before a jump
    // and 301 and 901 just after it, when the clock may still be holding the jumped record; 600
    // copies just before midnight.
    for (std::size_t cut : {std::size_t{1}, std::size_t{299}, std::size_t{300}, std::size_t{301},
                            std::size_t{600}, std::size_t{900}, std::size_t{901}}) {
        SCOPED_TRACE(cut);
        RunningClock clock;
        std::vector<Placed> placed = Place(
            clock, {stamps.begin(), stamps.begin() + static_cast<std::ptrdiff_t>(cut)}, false);
        // The original is never finished: what it still holds must come out of the copy, once.
        RunningClock copy = clock;
        const std::vector<Placed> rest =
            Place(copy, {stamps.begin() + static_cast<std::ptrdiff_t>(cut), stamps.end()});
        placed.insert(placed.end(), rest.begin(), rest.end());
        EXPECT_EQ(placed, whole);
    }
}

// Whatever the stamps, every record comes out once, in order, and the time never runs back.
TEST(RunningClock, NeverDropsAndNeverGoesBackOnDamagedStamps) {
    // A fixed seed, so a failing round fails again on the next run.
    std::mt19937 random(20);
    for (int round = 0; round < 200; ++round) {
        std::vector<std::int64_t> stamps;
        std::int64_t t = random() % MsPerDay;
        const int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            // One stamp in six on average is arbitrary and leaves t alone, so the stamps after it
            // carry on from before the damage.
            switch (random() % 6) {
                case 0:
                    stamps.push_back(random() % (2 * MsPerDay));  // anything
                    break;
                case 1:
                    // Up to 2999 ms back, both within and beyond the second allowed as jitter.
                    // Adding a day first keeps the value from going negative: 1000 less 2000
                    // becomes 86,399,000.
                    t = (t + MsPerDay - static_cast<std::int64_t>(random() % 3000)) % MsPerDay;
                    stamps.push_back(t);
                    break;
                default:
                    t = (t + static_cast<std::int64_t>(random() % 400)) % MsPerDay;
                    stamps.push_back(t);
            }
        }
        SCOPED_TRACE(round);
        ExpectEveryRecordInOrderAndForwards(stamps, Place(stamps));
    }
}

// The records of a text log as the decoder finds them, placed by a fresh clock.
std::vector<Placed> PlaceLog(const std::string& log) {
    LogDecoder decoder;
    RunningClock clock;
    std::vector<Placed> placed;
    const auto onPlaced = [&](const SampleRecord& record, std::int64_t running, TimeMark mark) {
        placed.push_back({record.timeMs, running, mark});
    };
    const auto onChunk = [&](const DecodedChunk& chunk) {
        for (const SampleRecord& record : chunk.records) {
            clock.Add(record, onPlaced);
        }
    };
    decoder.Feed(std::span(reinterpret_cast<const std::uint8_t*>(log.data()), log.size()), onChunk);
    // The decoder is finished before the clock, because its last records still have to pass
    // through Add.
    decoder.Finish(onChunk);
    clock.Finish(onPlaced);
    return placed;
}

// Both time forms of text lines: a nine-digit clock time and an eight-digit count of ms,
// which may run past a day.
TEST(RunningClock, TheTwoTimeFormsMeetOnOneAxis) {
    const std::vector<Placed> placed = PlaceLog(
        "temp,,235959900,1\r\n"
        "temp,,86400000,2\r\n"
        "temp,,000000100,3\r\n"
        "temp,,86400200,4\r\n");
    // 235959900 reads as 23:59:59.900, 100 ms before midnight, and 86400000 as a full day of ms.
    // The nine-digit 000000100 after it has to land on the same second day.
    EXPECT_EQ(Runnings(placed), (std::vector<std::int64_t>{MsPerDay - 100, MsPerDay, MsPerDay + 100,
                                                           MsPerDay + 200}));
    EXPECT_EQ(Marks(placed), std::vector<TimeMark>(4, TimeMark::None));
}

// A line cut inside its time field and joined to the next one decodes to a time just past
// midnight. Near 23:50 that once moved the axis a day on.
TEST(RunningClock, ACutLineNearMidnightIsAnOutlier) {
    std::string log;
    const std::int64_t from = 23 * Hour + 50 * Minute;
    for (int i = 0; i < 20; ++i) {
        const std::int64_t t = from + i * 100;
        char line[64];
        std::snprintf(line, sizeof line, "temp,,%02d%02d%02d%03d,%d\r\n", int(t / Hour),
                      int(t / Minute % 60), int(t / 1000 % 60), int(t % 1000), i);
        log += i == 10 ? std::string(line, 10) : std::string(line);
    }
    const std::vector<Placed> placed = PlaceLog(log);
    ASSERT_EQ(placed.size(), 19u);       // the cut line and the next are one record
    EXPECT_EQ(placed[10].stamp, 2350u);  // "2350" and the start of the next line
    EXPECT_EQ(placed[10].mark, TimeMark::Outlier);
    EXPECT_EQ(placed[10].running, from + 1050);  // between 0.900 and 1.200
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (i != 10) {
            // The log ends before midnight, so stamp and running time agree; an axis moved on
            // would differ by a day.
            EXPECT_EQ(placed[i].running, placed[i].stamp) << i;
            EXPECT_EQ(placed[i].mark, TimeMark::None) << i;
        }
    }
}

}  // namespace
