#pragma once
// A newest-frame slot between a producer (the capture thread) and one
// consumer. Posting replaces whatever frame is still waiting, so a slow
// consumer never builds a backlog: it always takes the newest frame, and at
// most one frame waits at any time. Thread-safe.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace glint::media {

template <class T>
class FrameMailbox {
public:
    // Puts `value` in the slot, replacing a frame nobody took yet. Returns
    // true when the slot was empty (a consumer that was told about the
    // previous frame will take this one instead, so it need not be told
    // again). Posting to a closed mailbox drops the frame.
    bool post(T value) {
        bool wasEmpty;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return false;
            wasEmpty = !slot_.has_value();
            if (!wasEmpty) ++replaced_;
            slot_ = std::move(value);
        }
        ready_.notify_one();
        return wasEmpty;
    }

    // The waiting frame, if any; the slot is empty afterwards.
    std::optional<T> take() {
        std::lock_guard lock(mutex_);
        return takeLocked();
    }

    // Waits up to `timeout` for a frame; empty on time-out or close.
    template <class Rep, class Period>
    std::optional<T> waitAndTake(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, timeout, [this] { return slot_.has_value() || closed_; });
        return takeLocked();
    }

    // Wakes a waiting consumer and drops later posts; reopen() undoes it.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            slot_.reset();
        }
        ready_.notify_all();
    }
    // Opens the mailbox again, empty.
    void reopen() {
        std::lock_guard lock(mutex_);
        closed_ = false;
        slot_.reset();
    }

    bool hasFrame() const {
        std::lock_guard lock(mutex_);
        return slot_.has_value();
    }
    // Frames that were replaced before anyone took them.
    unsigned long long replacedCount() const {
        std::lock_guard lock(mutex_);
        return replaced_;
    }

private:
    std::optional<T> takeLocked() {
        std::optional<T> out = std::move(slot_);
        slot_.reset();
        return out;
    }

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::optional<T> slot_;
    bool closed_ = false;
    unsigned long long replaced_ = 0;
};

}  // namespace glint::media
