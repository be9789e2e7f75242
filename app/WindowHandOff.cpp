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
    PendingCall call{work};
    {
        const std::lock_guard lock(m_callMutex);
        m_pPendingCall = &call;
    }
    QMetaObject::invokeMethod(this, &WindowHandOff::ServePendingCall, Qt::QueuedConnection);
    std::unique_lock lock(m_callMutex);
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
        call->done = true;
    }
    m_callServed.notify_all();
}

void WindowHandOff::Post(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}
