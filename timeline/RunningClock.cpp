/*
 * Settles held records one at a time: Hold queues a record with its time of day in a ring of
 * three, and Place takes the front one and compares it with the last accepted record and the one
 * or two queued behind it. Only accepted records move lastOfDay_ and offset_, so an outlier leaves
 * the reference for later records untouched.
 */
#include "timeline/RunningClock.h"

#include <algorithm>

namespace {

// The step from one time of day to the next, forwards over midnight where it is one.
std::int64_t Step(std::int64_t from, std::int64_t to) {
    const std::int64_t step = to - from;
    // From 23:59:59 (86,399,000) to 0:00:01 (1,000) the difference is -86,398,000, and adding a
    // day gives 2,000.
    if (step < -ClockJitterMs && from >= ClockEveningMs && to < ClockMorningMs) {
        return step + MsPerDay;
    }
    return step;
}

bool Agrees(std::int64_t step) {
    return step >= -ClockJitterMs && step <= ClockAgreeMs;
}

}  // namespace

void RunningClock::Hold(const SampleRecord& record) {
    held_[static_cast<std::size_t>(HeldPlace(heldCount_++))] = {
        record, static_cast<std::int64_t>(record.timeMs) % MsPerDay};
}

RunningClock::Placement RunningClock::Place() {
    const Held& record = held_[static_cast<std::size_t>(front_)];
    const bool firstOfLog = !started_;
    started_ = true;
    front_ = HeldPlace(1);
    --heldCount_;
    const Held* next = heldCount_ >= 1 ? &held_[static_cast<std::size_t>(front_)] : nullptr;
    const Held* afterNext =
        heldCount_ >= 2 ? &held_[static_cast<std::size_t>(HeldPlace(1))] : nullptr;

    if (!placedAny_) {
        if (firstOfLog && afterNext != nullptr && Agrees(Step(next->ofDay, afterNext->ofDay)) &&
            !Agrees(Step(record.ofDay, next->ofDay))) {
            last_ = next->ofDay;
            return {last_, TimeMark::Outlier};
        }
        placedAny_ = true;
        lastTwoAgree_ = false;
        lastOfDay_ = record.ofDay;
        offset_ = 0;
        last_ = std::max(last_, record.ofDay);
        return {last_, TimeMark::None};
    }

    const std::int64_t step = Step(lastOfDay_, record.ofDay);
    if (next != nullptr) {
        const std::int64_t nextStep = Step(lastOfDay_, next->ofDay);
        // With P at 12:00:00.000, this record at 12:05:00 and the next at 12:00:00.200, nextStep
        // is 200 and step, 300,000, exceeds 1,200, so between lies 100 ms after P.
        if (Agrees(nextStep) && (step < -ClockJitterMs || step > nextStep + ClockJitterMs)) {
            const std::int64_t between =
                lastOfDay_ + offset_ + std::max<std::int64_t>(nextStep, 0) / 2;
            last_ = std::max(last_, between);
            return {last_, TimeMark::Outlier};
        }
    } else if (lastTwoAgree_ && !Agrees(step)) {
        return {last_, TimeMark::Outlier};
    }

    lastTwoAgree_ = Agrees(step);
    if (step < -ClockJitterMs) {
        // Makes record.ofDay + offset_ equal last_, so the new segment starts at the running time
        // already reached.
        offset_ = last_ - record.ofDay;
        lastOfDay_ = record.ofDay;
        return {last_, TimeMark::NewSegment};
    }
    offset_ += step - (record.ofDay - lastOfDay_);  // a day when the step passed midnight
    lastOfDay_ = record.ofDay;
    last_ = std::max(last_, record.ofDay + offset_);
    return {last_, TimeMark::None};
}
