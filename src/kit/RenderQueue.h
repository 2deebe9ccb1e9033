#pragma once
// Renders off the UI thread, newest wins. Every submit gets a ticket; a job
// still waiting when a newer one arrives is skipped, a result whose ticket is
// no longer the newest is dropped, and nothing is delivered once the queue
// (or the object owning it) is gone. Jobs of one queue run one at a time on
// the shared worker pool; results are delivered on the queue's thread (the
// UI thread for a screen's queue).
#include <QObject>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace glint::kit {

class RenderQueue : public QObject {
    Q_OBJECT
public:
    explicit RenderQueue(QObject* parent = nullptr);
    ~RenderQueue() override;

    // Queues `render` (run on a pool thread) and `deliver` (run on this
    // queue's thread with render's result, only if no newer job was submitted
    // or cancel() called since). Returns the job's ticket.
    template <class R>
    quint64 submit(std::function<R()> render, std::function<void(R)> deliver);
    // The same for any callables: submit([] { return img; }, [](QImage i) {...}).
    template <class Render, class Deliver,
              class R = std::decay_t<std::invoke_result_t<Render&>>>
    quint64 submit(Render render, Deliver deliver) {
        return submit<R>(std::function<R()>(std::move(render)), std::function<void(R)>(std::move(deliver)));
    }

    // Skips the waiting job and drops every result not delivered yet.
    void cancel();

    // Off by default: only the newest job's result is delivered. On: a
    // finished result is delivered when it is newer than the last one
    // delivered, so a stream of submits (a slider drag) shows progress
    // instead of waiting for the stream to stop. Waiting jobs are still
    // skipped for the newest, and cancel() and a gone owner still drop
    // everything not delivered.
    void setDeliversIntermediateResults(bool on);

    // True when nothing is waiting, running, or on its way to delivery.
    bool isIdle() const;
    // Runs `then` on this queue's thread once the queue is idle: at once when
    // it is idle now, otherwise right after the delivery (or the drop) that
    // leaves it idle. Callbacks run in the order given; when one submits new
    // work, the rest wait for that work too. None runs once the queue (or the
    // object owning it) is gone.
    void whenIdle(std::function<void()> then);

signals:
    // Emitted on this queue's thread when it becomes idle (also when the
    // newest job failed or was cancelled, so nothing was delivered).
    void idle();

private:
    struct Shared;
    static void drain(const std::shared_ptr<Shared>& shared);
    void emitIdleIfIdle();
    void announceIdle();
    quint64 enqueue(std::function<std::function<void()>()> job);
    void deliverResult(quint64 ticket, const std::function<void()>& deliver);
    std::shared_ptr<Shared> shared_;
    // Callbacks waiting for the queue to go idle (this queue's thread only).
    std::vector<std::function<void()>> idleCallbacks_;
};

template <class R>
quint64 RenderQueue::submit(std::function<R()> render, std::function<void(R)> deliver) {
    // The job runs on the pool and returns the delivery to make on this
    // queue's thread.
    return enqueue([render = std::move(render), deliver = std::move(deliver)]() -> std::function<void()> {
        auto result = std::make_shared<R>(render());
        return [deliver, result] { deliver(std::move(*result)); };
    });
}

}  // namespace glint::kit
