#pragma once

#include "convert/JobWindows.h"

enum class OutputFormat { Vantrel, Csv };

// The whole work of one conversion run: takes the conversion list's files one at a time from
// the head, converts each into the format's output, reports each in a results row and drives
// the progress window, all through JobWindows. Returns when the list is empty or an abort was
// seen; once the closing flag is set it makes no further window call.
class ConversionJob {
  public:
    ConversionJob(JobWindows& windows, OutputFormat format) : windows_(windows), format_(format) {}

    void Run();

  private:
    JobWindows& windows_;
    OutputFormat format_;
};
