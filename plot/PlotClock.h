#pragma once

#include <cstdint>
#include <limits>

inline constexpr std::int64_t MsPerDay = 86'400'000;
// Records of two streams may reach the log a little out of order; a step back this small is
// taken as such and not as a new day.
inline constexpr std::int64_t ClockJitterMs = 1000;

// Places record times (milliseconds since 0:00) on one axis that never runs backwards, so that
// a time range of the plot is one stretch of the file.
//
// A time no earlier than the last one stays as it is (plus the days added so far). A time at
// most ClockJitterMs earlier is placed at the last time. A time further back starts a new day
// (midnight passed, or the sensor's clock was set anew for a new session): whole days are added
// until it is no earlier than the last time. The axis thus still reads the time of day (modulo
// a day), midnight comes out exact, and a clock that was set back shows as a gap.
class PlotClock {
  public:
    std::int64_t Place(std::uint32_t timeMs) {
        std::int64_t time = static_cast<std::int64_t>(timeMs) + dayOffset_;
        if (time < last_) {
            if (last_ - time <= ClockJitterMs) {
                time = last_;
            } else {
                const std::int64_t days = (last_ - time + MsPerDay - 1) / MsPerDay;
                dayOffset_ += days * MsPerDay;
                time += days * MsPerDay;
            }
        }
        last_ = time;
        return time;
    }

  private:
    std::int64_t dayOffset_ = 0;
    std::int64_t last_ = std::numeric_limits<std::int64_t>::min();
};
