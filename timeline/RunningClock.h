#pragma once

#include <array>
#include <cstdint>

#include "devlog/SampleRecord.h"

inline constexpr std::int64_t MsPerDay = 86'400'000;
// Two records whose stamps are at most this much out of order are in order: records of two
// streams reach the log a little out of turn.
inline constexpr std::int64_t ClockJitterMs = 1000;
// The second of two records agrees with the first when its stamp is at most ClockJitterMs
// earlier and at most this much later.
inline constexpr std::int64_t ClockAgreeMs = 10 * 60 * 1000;
// A step back from a stamp at or after ClockEveningMs to one before ClockMorningMs is midnight.
inline constexpr std::int64_t ClockEveningMs = 20 * 3'600'000;
inline constexpr std::int64_t ClockMorningMs = 4 * 3'600'000;

enum class TimeMark : std::uint8_t { None = 0, Outlier = 1, NewSegment = 2 };

// Gives each record of a log its running time: int64 milliseconds since 0:00 of the day of the
// first record (the first that is not an outlier), which never goes backwards, so that a range
// of the running time is one stretch of the log and the axis still reads the time of day.
//
// A stamp is read as a time of day: an 8-digit millisecond count past a day, or a binary
// record's count, is taken modulo a day, so that the two time forms of one instant meet. The
// step from one record to the next is the difference of their times of day, except that a step
// back of more than ClockJitterMs from at or after 20:00 to before 4:00 is a step forward over
// midnight. Judged by the last record that was not an outlier (P) and the next record (N):
// - Outlier: P and N agree (N's step from P lies in [-ClockJitterMs, ClockAgreeMs]) while the
//   record breaks their order: its step from P is more than ClockJitterMs back, or more than
//   ClockJitterMs beyond N's. It is placed halfway between P and N, marked TimeMark::Outlier,
//   and is never dropped; the next records go on from P's stamp. At the start of the log (no P)
//   the first record is an outlier when the next two agree with each other and it does not
//   agree with them (its step to the next lies outside [-ClockJitterMs, ClockAgreeMs]); it is
//   placed with the next one. At the end (no N) the last record is an outlier when the two
//   before it agree with each other and it does not agree with P; it is placed with P.
// - Otherwise the step is believed, which N has confirmed by agreeing with this record rather
//   than with P (or, at the end of the log, nothing contradicts). Midnight adds a day; a step
//   back of at most ClockJitterMs places the record at the last running time; a step forward
//   is a pause and is kept as it is; a step back of more than ClockJitterMs (a clock set anew,
//   two recordings joined) starts a new segment that goes on from the last running time,
//   marked TimeMark::NewSegment.
// Two or more damaged stamps in a row are not outliers: they read as a jump and its return.
//
// The clock holds up to two records back (three at the start) until the next ones settle
// their place. It is a plain value: a copy resumes where the original stood.
class RunningClock {
  public:
    // onPlaced(const SampleRecord& record, std::int64_t runningMs, TimeMark mark) is called for
    // every record, never dropped, in the log's order, once its place is settled.
    template <typename OnPlaced>
    void Add(const SampleRecord& record, OnPlaced&& onPlaced) {
        Hold(record);
        while (heldCount_ >= (started_ ? 2 : 3)) {
            SettleFront(onPlaced);
        }
    }

    // The end of the log: settles every record still held.
    template <typename OnPlaced>
    void Finish(OnPlaced&& onPlaced) {
        while (heldCount_ > 0) {
            SettleFront(onPlaced);
        }
    }

  private:
    struct Placement {
        std::int64_t runningMs = 0;
        TimeMark mark = TimeMark::None;
    };

    void Hold(const SampleRecord& record);
    // Places the first held record by its neighbours and drops it from the held ones.
    Placement Place();

    template <typename OnPlaced>
    void SettleFront(OnPlaced& onPlaced) {
        // Place leaves the front record where it stands until the next Hold.
        const SampleRecord& record = held_[static_cast<std::size_t>(front_)].record;
        const Placement placement = Place();
        onPlaced(record, placement.runningMs, placement.mark);
    }

    struct Held {
        SampleRecord record;
        std::int64_t ofDay = 0;
    };

    // The place of the held record `index` on from the front: the held ones go round the array,
    // so that none is copied again once held.
    int HeldPlace(int index) const {
        const int place = front_ + index;
        return place >= HeldCapacity ? place - HeldCapacity : place;
    }

    static constexpr int HeldCapacity = 3;
    std::array<Held, HeldCapacity> held_{};
    int front_ = 0;
    int heldCount_ = 0;
    bool started_ = false;        // the first record is settled
    bool placedAny_ = false;      // a record that is not an outlier is placed: P
    bool lastTwoAgree_ = false;   // the last two records that were not outliers agree
    std::int64_t lastOfDay_ = 0;  // P's time of day
    std::int64_t offset_ = 0;     // running time = time of day + offset_, at least last_
    std::int64_t last_ = 0;       // the last running time given
};
