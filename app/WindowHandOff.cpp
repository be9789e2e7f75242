/*
 * Call leaves a pointer to an entry on its own stack and sleeps until ServePendingCall marks it
 * done; Post appends to a queue that ServePosted empties. The closing flag silences calls but not
 * posts, so the worker's finished notice still arrives.
 */
#include "app/WindowHandOff.h"

#include <QMetaObject>
#include <QThread>

WindowHandOff::WindowHandOff(const RunFlags& flags, QObject* owner)
    : QObject(owner), m_flags(flags) {}

void WindowHandOff::Call(const std::function<void()>& work) {
    if (m_flags.m_bClosing) {
        return;
    }
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    // There is a single slot, so only one thread may wait here at a time.
    PendingCall call{work};
    {
        const std::lock_guard lock(m_callMutex);
        m_pPendingCall = &call;
    }
    Wake("ServePendingCall");
    std::unique_lock lock(m_callMutex);
    // The predicate also covers a call served before the wait begins.
    m_callServed.wait(lock, [&call] { return call.done; });
}

void WindowHandOff::ServePendingCall() {
    PendingCall* call = nullptr;
    {
        const std::lock_guard lock(m_callMutex);
        call = std::exchange(m_pPendingCall, nullptr);
    }
    if (call == nullptr) {
        return;
    }
    if (!m_flags.m_bClosing) {
        call->work();
    }
    {
        const std::lock_guard lock(m_callMutex);
        // Once the mutex is released the caller may return and its entry vanish, so call is not
        // used again.
        call->done = true;
    }
    m_callServed.notify_all();
}

void WindowHandOff::Post(std::function<void()> work) {
    {
        const std::lock_guard lock(m_callMutex);
        m_posted.push_back(std::move(work));
    }
    Wake("ServePosted");
}

void WindowHandOff::ServePosted() {
    std::deque<std::function<void()>> posted;
    {
        const std::lock_guard lock(m_callMutex);
        // Swapping lets the work run unlocked, so it may itself Post.
        posted.swap(m_posted);
    }
    for (const auto& work : posted) {
        work();
    }
}

void WindowHandOff::Wake(const char* member) {
    // The work itself crosses over under the mutex above, where the thread sanitizer sees the
    // hand-over; the queued call by name carries nothing, and Qt makes its event itself.
    QMetaObject::invokeMethod(this, member, Qt::QueuedConnection);
}
