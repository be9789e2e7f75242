#pragma once

#include "convert/ConversionRequest.h"
#include "convert/JobEvents.h"

// The whole work of one conversion run: takes sources from events.NextSource() one at a time,
// converts each into the requested format (never over an existing file), and reports what it
// does as typed events (see JobEvents for their order). Returns when the sources run out or an
// abort was seen; once the closing flag is set it makes no further call.
class ConversionJob {
  public:
    ConversionJob(ConversionRequest request, JobEvents& events);

    void Run();

  private:
    ConversionRequest request_;
    JobEvents& events_;
};
