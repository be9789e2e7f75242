#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "fileio/InputFile.h"
#include "fileio/SpinWait.h"

// A thread that works through one open file at a time for its owner and hands what it makes
// over in the slots of a ring: Start gives it the file, Stop takes the file back at any point.
// The work runs once per Start and returns soon after StopRequested() turns true. The owner keeps
// this as its last member, so that the thread has ended before what the work uses goes.
//
// Nothing is thrown: a thread that cannot be started is an error number from Launch, and work
// that cannot go on (no memory for a slot) ends with Fail, which the owner sees once it has
// emptied every slot filled before.
class FileThread {
  public:
    using Work = std::function<void(InputFile&)>;

    // Starts no thread yet.
    explicit FileThread(Work work) : work_(std::move(work)) {}
    ~FileThread();
    FileThread(const FileThread&) = delete;
    FileThread& operator=(const FileThread&) = delete;

    // Starts the thread unless it runs already: 0, or the error number of the failure (EAGAIN
    // at the limit of processes, ENOMEM); a later call tries again.
    int Launch() noexcept;
    // Hands input over with an empty ring, and starts the work on it; after a successful Launch.
    void Start(InputFile& input);
    // Empties the ring for work that the owner does itself, on its own thread, through the same
    // slots and counts (FillOne, Fail); the thread is not woken.
    void StartHere();
    // Asks the work to end and waits until it has; the input is the owner's again.
    void Stop() noexcept;
    bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

    // Slots filled by the work and emptied by the owner since Start; slot i of a ring of n
    // slots is i % n.
    std::size_t Filled() const { return filled_; }
    std::size_t Emptied() const { return emptied_; }
    std::size_t Used() const { return filled_ - emptied_; }
    // The work's slot is full, and the owner is to take it now: wakes the owner if it waits.
    void FillOne();
    // The work's slot is full and more follow soon: wakes a waiting owner only once `wakeAt`
    // slots are filled, so that an owner that waits for a slower work is woken once per so many
    // slots instead of once per slot (see SlotsDue).
    void FillOneOfMany(std::size_t wakeAt);
    // Whether a slot filled by FillOne is still to be taken: the owner takes what there is now,
    // however little, instead of waiting for more.
    bool SlotsDue() const { return due_.load(std::memory_order_relaxed) > emptied_; }
    // For the work, which returns right after: it cannot go on, for the reason of this error
    // number. Wakes the owner.
    void Fail(int code);
    // The work's failure since Start, or 0. Every slot it filled before is in Used().
    int Failure() const { return failure_.load(std::memory_order_relaxed); }
    // The owner's slot is free again; wakes the work when wakeIf(Used()) holds.
    template <typename WakeIf>
    void EmptyOne(WakeIf wakeIf) {
        bool wake = false;
        {
            std::lock_guard lock(mutex_);
            ++emptied_;
            wake = !here_ && wakeIf(Used());
        }
        if (wake) {
            changed_.notify_all();
        }
    }
    void EmptyOne() {
        EmptyOne([](std::size_t) { return true; });
    }

    // Waits until ready() holds, spinning for a short while first: for a wait that is usually
    // shorter than waking a sleeper.
    template <typename Ready>
    void WaitUntil(Ready ready) {
        spin_wait::SpinUntil(ready);
        SleepUntil(ready);
    }
    // Waits until ready() holds without spinning: for a wait that is usually long.
    template <typename Ready>
    void SleepUntil(Ready ready) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, ready);
    }

  private:
    void Main();
    // A new file's ring, empty, and who fills it; under mutex_.
    void EmptyRing(bool here);

    Work work_;
    std::mutex mutex_;
    std::condition_variable changed_;
    InputFile* input_ = nullptr;  // from Start to Stop
    bool busy_ = false;           // the work is running on input_
    // The owner does the work itself (StartHere): nobody waits for the ring, and a wake would
    // only rouse the idle thread.
    bool here_ = false;
    bool exit_ = false;
    // Read by the work once per item: kept off the lines that the hand-over writes.
    alignas(64) std::atomic<bool> stop_{false};
    // Changed under mutex_, so that a sleeping side misses no change; read without it.
    alignas(64) std::atomic<std::size_t> filled_{0};
    std::atomic<std::size_t> emptied_{0};
    std::atomic<std::size_t> due_{0};  // filled_ at the last FillOne
    std::atomic<int> failure_{0};

    std::thread thread_;
};

// Starts a reader that owns a FileThread on a file, and stops it when it leaves scope, however
// the work with the file ends.
template <typename Reader>
class ReadingSession {
  public:
    ReadingSession(Reader& reader, InputFile& input) : reader_(reader) { reader_.Start(input); }
    ~ReadingSession() { reader_.Stop(); }
    ReadingSession(const ReadingSession&) = delete;
    ReadingSession& operator=(const ReadingSession&) = delete;

  private:
    Reader& reader_;
};
