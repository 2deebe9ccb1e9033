#include "kit/Inbox.h"

#include <QPointer>

namespace glint::kit {

Inbox::Inbox(QObject* owner) : QObject(owner) {}

Inbox::~Inbox() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard g(lock_);
    dropped.swap(queued_);
}

void Inbox::post(std::function<void()> work) {
    {
        std::lock_guard g(lock_);
        queued_.push_back(std::move(work));
        if (wakeSent_) return;
        wakeSent_ = true;
    }
    // Called by name, so the event carries no function of ours.
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void Inbox::drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard g(lock_);
        work.swap(queued_);
        wakeSent_ = false;
    }
    // A function may destroy the owner, and the inbox with it: what is left
    // of the batch is then dropped, as if it were still queued.
    const QPointer<Inbox> self(this);
    for (auto& f : work) {
        if (!self) break;
        f();
    }
}

}  // namespace glint::kit
