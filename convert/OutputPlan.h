#pragma once

#include <memory>

#include "convert/ConversionRequest.h"
#include "convert/JobEvents.h"
#include "convert/Outputs.h"
#include "formats/RecordWriter.h"

// The format and the layout of a run's outputs, as the request asks for them.
struct OutputPlan {
    std::unique_ptr<RecordWriter> writer;
    std::unique_ptr<Outputs> outputs;
};

OutputPlan PlanOutputs(const ConversionRequest& request, JobEvents& events);
