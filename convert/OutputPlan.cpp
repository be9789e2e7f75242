/*
 * Turns a request into a writer and outputs that fit together: the same perKind flag picks both,
 * so a per-kind writer meets outputs that open files kind by kind, and a plain writer meets a
 * single output split into pieces.
 */
#include "convert/OutputPlan.h"

#include "convert/OutputPieces.h"
#include "convert/PerKindOutputs.h"
#include "formats/CsvWriter.h"
#include "formats/PerKindWriter.h"
#include "formats/VantrelWriter.h"

namespace {

std::unique_ptr<RecordWriter> WriterFor(const ConversionRequest& request) {
    const bool csv = request.format == OutputFormat::Csv;
    if (request.perKind) {
        // Only the CSV writers get options from the request; the choice between one file and one
        // per kind is already made here.
        if (csv) {
            return std::make_unique<PerKindCsvWriter>(request.csv);
        }
        return std::make_unique<PerKindVantrelWriter>();
    }
    if (csv) {
        return std::make_unique<CsvWriter>(request.csv);
    }
    return std::make_unique<VantrelWriter>();
}

}  // namespace

OutputPlan PlanOutputs(const ConversionRequest& request, JobEvents& events) {
    OutputPlan plan;
    plan.writer = WriterFor(request);
    if (request.perKind) {
        plan.outputs = std::make_unique<PerKindOutputs>(events);
    } else {
        plan.outputs = std::make_unique<OutputPieces>(events);
    }
    return plan;
}
