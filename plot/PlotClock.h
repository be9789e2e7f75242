#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "devlog/SampleRecord.h"

inline constexpr std::int64_t MsPerDay = 86'400'000;
// Records of two streams may reach the log a little out of order; a step back this small is
// taken as such.
inline constexpr std::int64_t ClockJitterMs = 1000;
// A step forward up to this long is a pause of the recording, taken at once.
inline constexpr std::int64_t ClockMaxStepMs = 10 * 60 * 1000;
// A larger jump, forwards or back, is believed once this many records in a row agree on it:
// a damaged record's time alone must not move the axis.
inline constexpr int ClockConfirmRecords = 3;

// Places record times on one axis that never runs backwards, so that a time range of the plot
// is one stretch of the file, and the axis still reads the time of day.
//
// A record's time is read as a time of day (an 8-digit count past a day is taken modulo a day,
// so that the two time forms of one instant meet) on the current day of the axis. Then:
// - up to ClockJitterMs back: placed at the last time; forwards up to ClockMaxStepMs: as it is;
// - just past midnight (the next day's time is within those limits): the next day;
// - any other jump (a clock set anew for a new session, a long pause, a damaged time) is held
//   back until ClockConfirmRecords records in a row agree on it. Then they are placed: a jump
//   back continues on the first day that puts it after the last time (shown as a gap), a jump
//   forwards as it is. Held records that the next records do not confirm are dropped, as are
//   fewer than two left held at the end of the log.
class PlotClock {
  public:
    // Takes the next record; calls onPlaced(std::int64_t time, const SampleRecord&) for every
    // record whose place is settled now, in the log's order.
    template <typename OnPlaced>
    void Add(const SampleRecord& record, OnPlaced&& onPlaced) {
        const std::int64_t ofDay = static_cast<std::int64_t>(record.timeMs) % MsPerDay;
        if (!started_) {
            started_ = true;
            Place(ofDay, record, onPlaced);
            return;
        }
        if (FitsAfter(last_, ofDay)) {
            held_ = 0;  // the held records were damaged: the old time goes on
            Place(ofDay, record, onPlaced);
            return;
        }
        if (held_ > 0 && !FitsAfter(heldOfDay_, ofDay)) {
            held_ = 0;  // disagrees with the held ones as well: start over from this one
        }
        heldRecords_[static_cast<std::size_t>(held_++)] = record;
        heldOfDay_ = ofDay;
        if (held_ == ClockConfirmRecords) {
            PlaceHeld(onPlaced);
        }
    }

    // The end of the log: places two or more records still held, drops a lone one.
    template <typename OnPlaced>
    void Finish(OnPlaced&& onPlaced) {
        if (held_ >= 2) {
            PlaceHeld(onPlaced);
        }
        held_ = 0;
    }

  private:
    // Whether a time of day continues from `after` (a time of the axis or of day) within the
    // limits, today or just past midnight.
    bool FitsAfter(std::int64_t after, std::int64_t ofDay) const {
        const std::int64_t afterOfDay = after % MsPerDay;
        const std::int64_t step = ofDay - afterOfDay;
        const std::int64_t pastMidnight = step + MsPerDay;
        return (step >= -ClockJitterMs && step <= ClockMaxStepMs) ||
               (pastMidnight >= -ClockJitterMs && pastMidnight <= ClockMaxStepMs);
    }

    template <typename OnPlaced>
    void Place(std::int64_t ofDay, const SampleRecord& record, OnPlaced& onPlaced) {
        std::int64_t time = ofDay + day_;
        // The first day that puts it no earlier than the last time less the jitter.
        const std::int64_t behind = last_ - ClockJitterMs - time;
        if (started_ && placedAny_ && behind > 0) {
            const std::int64_t days = (behind + MsPerDay - 1) / MsPerDay * MsPerDay;
            day_ += days;
            time += days;
        }
        if (placedAny_) {
            time = std::max(time, last_);
        }
        placedAny_ = true;
        last_ = time;
        onPlaced(time, record);
    }

    template <typename OnPlaced>
    void PlaceHeld(OnPlaced& onPlaced) {
        const int count = held_;
        held_ = 0;
        for (int i = 0; i < count; ++i) {
            const SampleRecord& record = heldRecords_[static_cast<std::size_t>(i)];
            Place(static_cast<std::int64_t>(record.timeMs) % MsPerDay, record, onPlaced);
        }
    }

    bool started_ = false;
    bool placedAny_ = false;
    std::int64_t day_ = 0;   // the days in front of the current time of day
    std::int64_t last_ = 0;  // the last time placed
    int held_ = 0;
    std::int64_t heldOfDay_ = 0;
    std::array<SampleRecord, ClockConfirmRecords> heldRecords_{};
};
