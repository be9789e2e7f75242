// Threads that cannot be started and memory that runs out, on the reading threads of a real run.
// The failures are made at the system's own entry points, replaced in this test program only:
// pthread_create and the global allocation functions.
#include <dlfcn.h>
#include <pthread.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "convert/ConversionJob.h"
#include "fileio/InputFile.h"
#include "testkit/RecordingEvents.h"
#include "testkit/TempFiles.h"

namespace {

std::atomic<bool> g_failThreadStarts{false};
// While g_failLarge holds, allocations of this many bytes or more fail once g_largeAllowed more
// of them were made. Larger than an input buffer: the ring memory of the reading threads.
constexpr std::size_t LargeAllocation = InputBufferSize + 1;
std::atomic<bool> g_failLarge{false};
std::atomic<int> g_largeAllowed{0};

void* Allocate(std::size_t size) noexcept {
    if (size >= LargeAllocation && g_failLarge.load() && g_largeAllowed.fetch_sub(1) <= 0) {
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* memory = Allocate(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
    if (g_failThreadStarts.load()) {
        return EAGAIN;  // as at the limit of processes
    }
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, start, argument);
}

namespace {

const std::string SensLine = "sens,,12345678,120,-35,1002\r\n";
const std::string Header =
    "$var time msec\r\n$var ax short\r\n$var ay short\r\n$var az short\r\n\r\n$data\r\n";
const std::string DataLine = "12345678,120,-35,1002\r\n";

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(ResourceFailureTest, AFileThatCannotGetItsThreadsOrMemoryIsAnErrorAndTheRunGoesOn) {
    const struct {
        const char* name;
        bool failThreads;
        bool failLarge;
        int largeAllowed;
        int code;
        bool outputMade;  // the failure came after the output's creation
    } cases[] = {
        {"no thread can start", true, false, 0, EAGAIN, false},
        {"no memory for the ring", false, true, 0, ENOMEM, true},
        {"memory runs out part-way", false, true, 5, ENOMEM, true},
    };
    // Many times the ring: every block and batch is needed.
    constexpr std::size_t Lines = 200'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "big.log", Repeat(SensLine, Lines));
        WriteFile(dir / "good.log", SensLine);
        RecordingEvents events;
        events.sources = {dir / "big.log", dir / "good.log"};
        events.onEvent = [&](const std::string& line) {
            if (line.starts_with("FileFinished 0")) {
                g_failThreadStarts = false;
                g_failLarge = false;
            }
        };
        g_largeAllowed = c.largeAllowed;
        g_failLarge = c.failLarge;
        g_failThreadStarts = c.failThreads;
        ConversionJob(ConversionRequest{}, events).Run();
        g_failThreadStarts = false;
        g_failLarge = false;

        ASSERT_EQ(events.results.size(), 2u);
        const FileResult& failed = events.results[0];
        EXPECT_EQ(failed.status, ResultStatus::Error);
        ASSERT_TRUE(failed.error);
        EXPECT_EQ(failed.error->operation, FileError::Operation::Read);
        EXPECT_EQ(failed.error->code, c.code);
        EXPECT_EQ(failed.error->path, dir / "big.log");
        EXPECT_EQ(std::filesystem::exists(dir / "big.dat"), c.outputMade);
        // What was written before the failure is the output's beginning, intact.
        const std::string full = Header + Repeat(DataLine, Lines);
        const std::string written = ReadFile(dir / "big.dat");
        EXPECT_LT(written.size(), full.size());
        EXPECT_TRUE(full.starts_with(written));

        EXPECT_EQ(events.results[1].status, ResultStatus::Converted) << "the run goes on";
        EXPECT_EQ(ReadFile(dir / "good.dat"), Header + DataLine);
    }
}

}  // namespace
