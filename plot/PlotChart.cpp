/*
 * Turns one record into the samples of the charts it feeds. SplitRecord picks the case by the
 * record's text twin, so a binary record and its text form take the same path, and the two helpers
 * append to the caller's array while advancing a shared count that becomes the result.
 */
#include "plot/PlotChart.h"

namespace {

// Copies three value slots starting at `first` into the next sample of out.
void TakeVector(const SampleRecord& record, int first, ChartKind kind,
                std::array<ChartSample, 3>& out, int& count) {
    ChartSample& sample = out[static_cast<std::size_t>(count++)];
    sample.chart = ChartId{kind, 0};
    for (int i = 0; i < 3; ++i) {
        sample.values[static_cast<std::size_t>(i)] =
            record.values[static_cast<std::size_t>(first + i)];
    }
}

void TakeSingle(const SampleRecord& record, ChartId chart, std::array<ChartSample, 3>& out,
                int& count) {
    // The unused slots are set to 0 because callers reuse the array from record to record and old
    // values would otherwise stay.
    ChartSample& sample = out[static_cast<std::size_t>(count++)];
    sample.chart = chart;
    sample.values = {record.values[0], 0, 0};
}

}  // namespace

int SplitRecord(const SampleRecord& record, std::array<ChartSample, 3>& out) {
    int count = 0;
    switch (TextTwinOf(record.kind)) {
        case RecordKind::Sens:
            TakeVector(record, 0, ChartKind::Acceleration, out, count);
            break;
        case RecordKind::Gys:
            TakeVector(record, 0, ChartKind::AngularRate, out, count);
            break;
        case RecordKind::Mcts:
            TakeVector(record, 0, ChartKind::MagneticField, out, count);
            break;
        case RecordKind::Ags:
            // A combined record keeps its vectors one after the other: slots 0 to 2, 3 to 5 and,
            // with a third vector, 6 to 8.
            TakeVector(record, 0, ChartKind::Acceleration, out, count);
            TakeVector(record, 3, ChartKind::AngularRate, out, count);
            break;
        case RecordKind::Agmcts:
            TakeVector(record, 0, ChartKind::Acceleration, out, count);
            TakeVector(record, 3, ChartKind::AngularRate, out, count);
            TakeVector(record, 6, ChartKind::MagneticField, out, count);
            break;
        case RecordKind::Adin:
            TakeSingle(record, ChartId{ChartKind::AnalogInput, record.channel}, out, count);
            break;
        case RecordKind::Rdio:
            TakeSingle(record, ChartId{ChartKind::DigitalInput, record.channel}, out, count);
            break;
        case RecordKind::Temp:
            TakeSingle(record, ChartId{ChartKind::Temperature, 0}, out, count);
            break;
        default:
            // Nothing is written here, so the array may still hold an earlier record's samples;
            // the returned count says how many entries to read.
            break;
    }
    return count;
}
