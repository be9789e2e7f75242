#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "convert/ConversionJob.h"
#include "testkit/RecordingEvents.h"
#include "testkit/TempFiles.h"

// A run of the job in a folder of its own: sources written there and queued, one request.
class JobTestFixture : public ::testing::Test {
  protected:
    TempDir dir;
    RecordingEvents events;
    ConversionRequest request;

    std::string Source(std::string_view name, std::string_view content) {
        const std::string path = dir / name;
        WriteFile(path, content);
        events.sources.push_back(path);
        return path;
    }
    void Run() { ConversionJob(request, events).Run(); }
};
