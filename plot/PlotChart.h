#pragma once

#include <array>
#include <compare>
#include <cstdint>

#include "devlog/SampleRecord.h"

// What one chart of a log's plot shows. Several record kinds feed one chart: an acceleration
// chart takes the acceleration values of senb, agb and agmctb records and of their text twins.
enum class ChartKind : std::uint8_t {
    Acceleration = 0,
    AngularRate = 1,
    MagneticField = 2,
    Temperature = 3,
    // One chart per channel; they come last, since a log may hold many.
    AnalogInput = 4,
    DigitalInput = 5,
};

inline constexpr int MaxSeriesPerChart = 3;

// One chart: its kind and, for the two input kinds, the channel (0 for the others).
struct ChartId {
    ChartKind kind = ChartKind::Acceleration;
    std::uint8_t channel = 0;

    auto operator<=>(const ChartId&) const = default;
};

// How many values (lines) a chart of this kind draws: the X, Y, Z of a vector, or one value.
constexpr int SeriesCount(ChartKind kind) {
    return kind <= ChartKind::MagneticField ? 3 : 1;
}

// The part of one record that one chart shows.
struct ChartSample {
    ChartId chart;
    std::array<std::int16_t, MaxSeriesPerChart> values{};
};

// Splits a sample record into the samples of the charts it feeds (1 to 3, in chart order) and
// returns how many were written; 0 for a record that is no sample record.
int SplitRecord(const SampleRecord& record, std::array<ChartSample, 3>& out);
