#include "kit/RenderQueue.h"

#include "fx/Parallel.h"
#include "kit/Inbox.h"

#include <QPointer>
#include <exception>
#include <mutex>

namespace glint::kit {

struct RenderQueue::Shared {
    std::mutex mutex;
    quint64 latest = 0;              // newest ticket handed out
    quint64 pendingTicket = 0;       // ticket of the waiting job (0: none)
    std::function<std::function<void()>()> pending;
    bool running = false;            // a job of this queue is on the pool
    int inFlight = 0;                // results posted, not yet delivered or dropped
    bool intermediate = false;       // deliver any result newer than the last delivered
    quint64 delivered = 0;           // ticket of the newest result delivered
    quint64 staleUpTo = 0;           // tickets up to this one were cancelled
    QPointer<RenderQueue> owner;     // cleared when the queue is destroyed
    Inbox* inbox = nullptr;          // the owner's; results travel through it

    // Whether a result of `ticket` may still be delivered (under the lock).
    bool isLive(quint64 ticket) const {
        if (!intermediate) return ticket == latest;
        return ticket > staleUpTo && ticket > delivered;
    }
};

RenderQueue::RenderQueue(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    shared_->inbox = new Inbox(this);
}

RenderQueue::~RenderQueue() {
    std::lock_guard lock(shared_->mutex);
    shared_->pending = {};
    shared_->pendingTicket = 0;
    shared_->owner = nullptr;
    shared_->inbox = nullptr;
    // A running job finishes on the pool; its result finds no owner.
}

quint64 RenderQueue::enqueue(std::function<std::function<void()>()> job) {
    bool start = false;
    quint64 ticket;
    {
        std::lock_guard lock(shared_->mutex);
        ticket = ++shared_->latest;
        shared_->pending = std::move(job);  // an older waiting job is skipped
        shared_->pendingTicket = ticket;
        if (!shared_->running) {
            shared_->running = true;
            start = true;
        }
    }
    if (start) {
        auto shared = shared_;
        fx::runOnPool([shared] { drain(shared); });
    }
    return ticket;
}

// Runs waiting jobs of `shared` one after another until none is left.
void RenderQueue::drain(const std::shared_ptr<Shared>& shared) {
    for (;;) {
        std::function<std::function<void()>()> job;
        quint64 ticket;
        {
            std::lock_guard lock(shared->mutex);
            if (!shared->pending || !shared->owner) {
                shared->pending = {};
                shared->running = false;
                // When the newest job delivered nothing (it failed or went
                // stale), no delivery will announce the idle queue: do it here.
                if (shared->owner && shared->inFlight == 0) {
                    RenderQueue* owner = shared->owner.data();
                    shared->inbox->post([owner] { owner->emitIdleIfIdle(); });
                }
                break;
            }
            job = std::move(shared->pending);
            ticket = shared->pendingTicket;
            shared->pending = {};
            shared->pendingTicket = 0;
        }
        std::function<void()> deliver;
        try {
            deliver = job();
        } catch (const std::exception& e) {
            qWarning("render job failed: %s", e.what());
        } catch (...) {
            qWarning("render job failed");
        }
        // The job's captures go here, off the lock.
        job = {};
        std::lock_guard lock(shared->mutex);
        if (!deliver || !shared->owner || !shared->isLive(ticket)) continue;
        // Delivered through the owner's inbox (alive while the owner is, which
        // the lock guarantees here): if the owner is deleted first, the
        // delivery goes with it and nothing runs.
        ++shared->inFlight;
        RenderQueue* owner = shared->owner.data();
        shared->inbox->post([owner, ticket, deliver = std::move(deliver)] { owner->deliverResult(ticket, deliver); });
    }
}

void RenderQueue::deliverResult(quint64 ticket, const std::function<void()>& deliver) {
    // The delivery may destroy this queue (its owner closes a screen): keep
    // the shared state and watch this object.
    const std::shared_ptr<Shared> shared = shared_;
    const QPointer<RenderQueue> self(this);
    bool current;
    {
        std::lock_guard lock(shared->mutex);
        --shared->inFlight;
        current = shared->isLive(ticket);
        if (current) shared->delivered = ticket;
    }
    if (current) deliver();
    if (self) emitIdleIfIdle();
}

void RenderQueue::emitIdleIfIdle() {
    if (isIdle()) announceIdle();
}

void RenderQueue::announceIdle() {
    // A listener or a callback may destroy this queue, or give it new work.
    const QPointer<RenderQueue> self(this);
    emit idle();
    while (self && !idleCallbacks_.empty() && isIdle()) {
        std::function<void()> next = std::move(idleCallbacks_.front());
        idleCallbacks_.erase(idleCallbacks_.begin());
        next();
    }
}

void RenderQueue::whenIdle(std::function<void()> then) {
    if (!then) return;
    if (idleCallbacks_.empty() && isIdle()) {
        then();
        return;
    }
    idleCallbacks_.push_back(std::move(then));
}

void RenderQueue::cancel() {
    bool nowIdle;
    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->latest;  // every ticket handed out so far is now stale
        shared_->staleUpTo = shared_->latest;
        shared_->pending = {};
        shared_->pendingTicket = 0;
        nowIdle = !shared_->running && shared_->inFlight == 0;
    }
    if (nowIdle) announceIdle();
}

void RenderQueue::setDeliversIntermediateResults(bool on) {
    std::lock_guard lock(shared_->mutex);
    shared_->intermediate = on;
}

bool RenderQueue::isIdle() const {
    std::lock_guard lock(shared_->mutex);
    return !shared_->running && !shared_->pending && shared_->inFlight == 0;
}

}  // namespace glint::kit
