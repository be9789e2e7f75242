#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <type_traits>

#include "convert/RunFlags.h"

// The one way by which a run's worker thread reaches the windows. Call carries work over to the
// window thread and waits until it has been done there (a direct call when already on it); Post
// hands work over without waiting.
//
// Why this cannot deadlock: the window thread never blocks while a worker may be waiting here.
// Its handlers return to the event loop, which serves each hand-over in turn - also while a
// modal box (the run's error box, a question) runs its own loop. The one place where the window
// thread waits for the worker, the end of the window during a run (the dialog's OnDestroy), does
// not block either: it sets the closing flag first and then runs a local event loop until the
// worker's last act, its posted "finished" notice, arrives. A hand-over already queued, or
// queued later, is served by that loop; the closing flag makes every served call a no-op (no
// window change, no error box) and makes the worker skip any later call without queuing it. So
// whatever the worker is doing - reading a chunk, waiting on a progress update or an error box,
// between files, or pausing at the end - it is never left waiting for the window thread, and it
// ends after the chunk in hand. (A blocking queued connection would do the waiting too, but
// hangs when called from the window thread itself and is invisible to the thread sanitizer.)
class WindowHandOff : public QObject {
    Q_OBJECT
  public:
    // Lives on the thread of owner (the window thread); flags' closing flag stops the calls.
    WindowHandOff(const RunFlags& flags, QObject* owner);

    // Runs work on the window thread while the caller waits. Once the window is closing the work
    // is skipped.
    void Call(const std::function<void()>& work);

    // The same for work with a result; a default-made result once the window is closing.
    template <typename Work>
    auto Get(Work&& work) {
        std::invoke_result_t<Work&> result{};
        Call([&] { result = work(); });
        return result;
    }

    // Hands work over to the window thread and returns at once.
    void Post(std::function<void()> work);

  private:
    struct PendingCall {
        const std::function<void()>& work;
        bool done = false;
    };
    Q_INVOKABLE void ServePendingCall();
    Q_INVOKABLE void ServePosted();
    // Asks the window thread's event loop to call the named member once.
    void Wake(const char* member);

    const RunFlags& m_flags;
    std::mutex m_callMutex;
    std::condition_variable m_callServed;
    PendingCall* m_pPendingCall = nullptr;
    std::deque<std::function<void()>> m_posted;
};
