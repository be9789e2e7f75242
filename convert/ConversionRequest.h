#pragma once

#include <optional>
#include <string>

#include "formats/CsvOptions.h"

enum class OutputFormat { Vantrel, Csv };

// What a run is asked to make; read once when the run starts.
struct ConversionRequest {
    OutputFormat format = OutputFormat::Vantrel;
    CsvOptions csv;                           // used for Csv only
    std::optional<std::string> outputFolder;  // the chosen folder; nullopt: next to each source
};
