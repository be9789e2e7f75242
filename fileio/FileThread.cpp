/*
 * Runs the owner's work on a second thread, one file at a time, with one mutex and one condition
 * variable for the signals of both sides. Start sets busy_ and wakes Main, which runs the work
 * unlocked and then clears busy_; Stop waits for that. Launch must have succeeded before Start, or
 * Stop would wait for a thread that is not there.
 */
#include "fileio/FileThread.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "fileio/ThreadData.h"

FileThread::~FileThread() {
    if (!thread_.joinable()) {
        return;
    }
    // Main looks at exit_ only between two works, so a running one has to end first.
    Stop();
    {
        std::lock_guard lock(mutex_);
        exit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

int FileThread::Launch() noexcept {
    if (thread_.joinable()) {
        return 0;
    }
    try {
        thread_ = std::thread([this] { Main(); });
        return 0;
    } catch (const std::system_error& failure) {
        // A 0 would read as success to the caller.
        return failure.code().value() != 0 ? failure.code().value() : EAGAIN;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}

void FileThread::Start(InputFile& input) {
    {
        std::lock_guard lock(mutex_);
        input_ = &input;
        busy_ = true;
        EmptyRing(false);
    }
    changed_.notify_all();
}

void FileThread::StartHere() {
    std::lock_guard lock(mutex_);
    EmptyRing(true);
}

void FileThread::EmptyRing(bool here) {
    here_ = here;
    stop_.store(false, std::memory_order_relaxed);
    filled_ = 0;
    emptied_ = 0;
    due_ = 0;
    failure_ = 0;
}

void FileThread::Stop() noexcept {
    std::unique_lock lock(mutex_);
    // Still null after StartHere on a stopped thread: there is no work to wait for.
    if (input_ == nullptr) {
        return;
    }
    stop_.store(true, std::memory_order_relaxed);
    changed_.notify_all();
    changed_.wait(lock, [&] { return !busy_; });
    input_ = nullptr;
}

void FileThread::FillOne() {
    {
        std::lock_guard lock(mutex_);
        // After the fifth slot due_ is 5, and SlotsDue() holds until the owner has emptied five.
        due_ = ++filled_;
        if (here_) {
            return;
        }
    }
    changed_.notify_all();
}

void FileThread::FillOneOfMany(std::size_t wakeAt) {
    {
        std::lock_guard lock(mutex_);
        ++filled_;
        // With wakeAt 4 and three slots in use the owner sleeps on. due_ stays as it was, so
        // SlotsDue() does not report this slot.
        if (here_ || Used() < wakeAt) {
            return;
        }
    }
    changed_.notify_all();
}

void FileThread::Fail(int code) {
    {
        std::lock_guard lock(mutex_);
        failure_ = code;
        if (here_) {
            return;
        }
    }
    changed_.notify_all();
}

void FileThread::Main() {
    MakeThreadDataNow();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return exit_ || busy_; });
        if (exit_) {
            return;
        }
        InputFile& input = *input_;
        lock.unlock();
        try {
            work_(input);
        } catch (const std::bad_alloc&) {
            // Nothing may leave the thread: memory that ran out in the work (a failure's copy
            // of its path) ends it as the ring's own allocations do.
            Fail(ENOMEM);
        }
        lock.lock();
        // input_ stays set until Stop; clearing busy_ is what keeps the work from running twice on
        // it.
        busy_ = false;
        changed_.notify_all();
    }
}
