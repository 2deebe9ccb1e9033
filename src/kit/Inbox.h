#pragma once
// Work handed to a UI object from any thread. `post` queues a function under
// the inbox's own lock and wakes the owner's thread once; there the queued
// functions run in order, later, from the event loop. Nothing of the
// function travels inside the toolkit's event: it stays in the inbox, so
// every hand-over goes through one lock that race checkers can see.
//
// The inbox lives and dies on its owner's thread; functions still queued
// when it is destroyed are dropped without running. Whoever posts must
// know that the inbox is still alive (the owner's usual guard).
#include <QObject>

#include <functional>
#include <mutex>
#include <vector>

namespace glint::kit {

class Inbox : public QObject {
    Q_OBJECT
public:
    explicit Inbox(QObject* owner);
    ~Inbox() override;

    // Any thread.
    void post(std::function<void()> work);

private:
    Q_INVOKABLE void drain();

    std::mutex lock_;
    std::vector<std::function<void()>> queued_;
    bool wakeSent_ = false;
};

}  // namespace glint::kit
