/*
 * Implements the run state's shared pieces: status text that workers write and the interface
 * reads, the model lock that records its owner and gives way to interface requests, and pause
 * points. A pause point lets go of the model lock while it waits and takes it back afterwards;
 * setPauseFlag releases the waiters.
 */
#include "runcontrol/run_state.h"

#include <chrono>
#include <thread>

#include "model/model.h"

namespace vemto {

void SharedText::set(std::string_view text) {
    std::lock_guard lock(mutex_);
    // Texts beyond the capacity are cut: with capacity 199, a 250-character text keeps its first
    // 199.
    text_.assign(text.substr(0, capacity_));
}

std::string SharedText::get() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void setStatus(Model& m, std::string_view text) { m.run.StatusText.set(text); }

void ModelLock::lock() {
    mutex_.lock();
    owner_ = std::this_thread::get_id();
}

void ModelLock::unlock() {
    // Cleared before unlocking, so it cannot wipe the owner that a thread taking the lock next has
    // just stored.
    owner_ = std::thread::id{};
    mutex_.unlock();
}

bool ModelLock::try_lock() {
    if (!mutex_.try_lock()) return false;
    owner_ = std::this_thread::get_id();
    return true;
}

void ModelLock::withdraw() {
    {
        std::lock_guard g(waitMutex_);
        --requests_;
    }
    withdrawn_.notify_all();
}

void ModelLock::yieldToInterface() {
    if (!requested() || !heldByThisThread()) return;
    unlock();
    {
        std::unique_lock g(waitMutex_);
        // The wait ends after 200 ms even if the request stands; meanwhile the interface can take
        // the lock with try_lock.
        withdrawn_.wait_for(g, std::chrono::milliseconds(200), [this] { return requests_.load() <= 0; });
    }
    lock();
}

void pausePoint(Model& m, int point, std::string_view text) {
    if (!m.run.interactive || m.run.PauseFlag.load() != point) return;
    if (m.run.InterfaceThread.load() == std::this_thread::get_id()) return;
    const bool held = m.run.Lock.heldByThisThread();
    // Let go so the interface can use the model while the worker is paused.
    if (held) m.run.Lock.unlock();
    {
        // Writers that store PauseFlag without setPauseFlag are seen within 50 ms.
        std::unique_lock g(m.run.PauseMutex);
        while (m.run.PauseFlag.load() == point) {
            setStatus(m, text);
            m.run.PauseChanged.wait_for(g, std::chrono::milliseconds(50));
        }
    }
    if (held) m.run.Lock.lock();
}

void setPauseFlag(Model& m, int value) {
    {
        std::lock_guard g(m.run.PauseMutex);
        // Stored under PauseMutex, so a waiter that has just checked the flag cannot miss the
        // notification.
        m.run.PauseFlag = value;
    }
    m.run.PauseChanged.notify_all();
}

}  // namespace vemto
