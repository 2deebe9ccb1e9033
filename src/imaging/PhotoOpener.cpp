/*
 * Runs each photo decode on the worker pool and brings its result back to the opener's thread.
 * open() records a Pending entry; the pool job then checks the shared state under its mutex and
 * posts to the inbox, whose message calls deliver(). The entry's abandon flag doubles as its
 * identity: deliver() looks its address up in pending_ and runs `done` only if the entry is still
 * there.
 */
#include "imaging/PhotoOpener.h"

#include "fx/Parallel.h"
#include "kit/BusyOverlay.h"
#include "kit/Inbox.h"

#include <QWidget>

#include <algorithm>
#include <mutex>

namespace glint::imaging {

// What the pool's decodes share with the opener: its inbox, while it lives.
struct PhotoOpener::Shared {
    // Held by a pool thread from its owner check until its post is made, so the destructor cannot
    // clear the pointers in between.
    std::mutex mutex;
    PhotoOpener* owner = nullptr;  // cleared when the opener ends
    kit::Inbox* inbox = nullptr;
};

PhotoOpener::PhotoOpener(QObject* owner) : QObject(owner), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    shared_->inbox = new kit::Inbox(this);
    decoder_ = [](const QString& path, int maxSide, const std::atomic_bool& abandon) {
        return decodePhoto(path, maxSide, &abandon);
    };
}

PhotoOpener::~PhotoOpener() {
    for (Pending& p : pending_) *p.abandon = true;
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
    shared_->inbox = nullptr;
}

PhotoOpener& PhotoOpener::of(QObject* owner) {
    if (auto* opener = owner->findChild<PhotoOpener*>(QString(), Qt::FindDirectChildrenOnly)) return *opener;
    return *new PhotoOpener(owner);
}

void PhotoOpener::setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

void PhotoOpener::open(const QString& path, std::function<void(DecodedPhoto)> done, int maxSide) {
    auto abandon = std::make_shared<std::atomic_bool>(false);
    pending_.push_back({abandon, std::move(done)});
    updateBusyDisplay();
    fx::runOnPool([shared = shared_, decoder = decoder_, path, maxSide, abandon] {
        DecodedPhoto photo = decoder(path, maxSide, *abandon);
        std::lock_guard lock(shared->mutex);
        // Called off, or the opener is gone: the pixels are freed here.
        if (!shared->owner || *abandon) return;
        PhotoOpener* owner = shared->owner;
        // The message keeps `abandon` alive, so a later open's flag cannot take the same address
        // while this one is on its way.
        shared->inbox->post([owner, abandon, photo = std::move(photo)]() mutable {
            owner->deliver(abandon.get(), std::move(photo));
        });
    });
}

void PhotoOpener::deliver(const std::atomic_bool* job, DecodedPhoto photo) {
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [job](const Pending& p) { return p.abandon.get() == job; });
    if (it == pending_.end()) return;  // called off while on its way
    // Moved out before the erase destroys the entry, and called last, so `done` may itself call
    // open() or abandon() and change pending_.
    const std::function<void(DecodedPhoto)> done = std::move(it->done);
    pending_.erase(it);
    updateBusyDisplay();
    done(std::move(photo));
}

void PhotoOpener::abandon() {
    if (pending_.empty()) return;
    for (Pending& p : pending_) *p.abandon = true;
    pending_.clear();
    updateBusyDisplay();
    emit abandoned();
}

void PhotoOpener::updateBusyDisplay() {
    auto* screen = qobject_cast<QWidget*>(parent());
    if (!screen) return;
    if (pending_.empty()) {
        if (overlay_) {
            overlay_->hide();
            overlay_->deleteLater();  // it may be the one reporting Escape
            overlay_ = nullptr;
        }
        return;
    }
    // One display serves all opens: with two pending, the first delivery leaves one and the
    // display stays; the second takes it down.
    if (overlay_) return;
    overlay_ = new kit::BusyOverlay(screen);
    connect(overlay_, &kit::BusyOverlay::cancelRequested, this, &PhotoOpener::abandon);
    overlay_->start();
}

}  // namespace glint::imaging
