#include "camera/CameraRunner.h"

#include "media/CaptureDevices.h"
#include "media/CaptureSession.h"

#include <chrono>
#include <pthread.h>

namespace glint::camera {

namespace {
std::atomic<int> g_liveSessions{0};

// States in which no camera runs and a newly listed camera should start.
bool waitsForACamera(media::CaptureState s) {
    return s == media::CaptureState::NoDevice || s == media::CaptureState::Unplugged;
}
}  // namespace

DeviceLister systemDeviceLister() {
    return [] {
        QList<CameraDevice> out;
        const media::CaptureSource env = media::CaptureSource::fromEnvironment();
        if (env.kind == media::CaptureSource::Kind::TestPattern) {
            CameraDevice d;
            d.id = QStringLiteral("test");
            d.name = QStringLiteral("Test pattern");
            d.source = env;
            out.append(d);
            return out;
        }
        if (!env.devicePath.isEmpty()) {
            CameraDevice d;
            d.id = env.devicePath;
            d.name = env.devicePath;
            d.source = env;
            out.append(d);
            return out;
        }
        for (const media::CaptureDeviceInfo& info : media::listCaptureDevices()) {
            CameraDevice d;
            d.id = info.devicePath;
            d.name = info.name.isEmpty() ? info.devicePath : info.name;
            d.source = media::CaptureSource::device(info.devicePath);
            out.append(d);
        }
        return out;
    };
}

DeviceLister singleSourceLister(const media::CaptureSource& source) {
    return [source] {
        CameraDevice d;
        d.source = source;
        d.id = source.kind == media::CaptureSource::Kind::TestPattern ? QStringLiteral("test") : source.devicePath;
        d.name = d.id;
        return QList<CameraDevice>{d};
    };
}

CameraRunner::CameraRunner(DeviceLister lister, QObject* parent)
    : QObject(parent), lister_(std::move(lister)), inbox_(new kit::Inbox(this)) {
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "camera-control");
        run();
    });
}

CameraRunner::~CameraRunner() {
    {
        std::lock_guard g(lock_);
        quit_ = true;
        wantRunning_ = false;
        // A start still waiting for its first frame gives up at once; the
        // control thread then stops the session before it ends.
        if (starting_ && session_) session_->cancelStart();
    }
    wake_.notify_all();
    thread_.join();
}

int CameraRunner::liveSessionCount() { return g_liveSessions.load(); }

void CameraRunner::setFrameSink(FrameSink sink) {
    std::lock_guard g(lock_);
    sink_ = std::move(sink);
}

void CameraRunner::setRescanInterval(int milliseconds) {
    std::lock_guard g(lock_);
    rescanMs_ = std::max(10, milliseconds);
}

void CameraRunner::appear(const QString& preferredId) {
    {
        std::lock_guard g(lock_);
        wantRunning_ = true;
        wantedId_ = preferredId;
        ++requested_;
    }
    wake_.notify_all();
}

void CameraRunner::disappear() {
    {
        std::lock_guard g(lock_);
        wantRunning_ = false;
        ++requested_;
        // A stop during a start wins: the waiting start gives up at once.
        if (starting_ && session_) session_->cancelStart();
    }
    wake_.notify_all();
}

void CameraRunner::retry() {
    {
        std::lock_guard g(lock_);
        wantRunning_ = true;
        ++requested_;
    }
    wake_.notify_all();
}

void CameraRunner::switchTo(const QString& id) {
    {
        std::lock_guard g(lock_);
        wantedId_ = id;
        if (!wantRunning_) return;
        ++requested_;
    }
    wake_.notify_all();
}

media::CaptureState CameraRunner::state() const {
    std::lock_guard g(lock_);
    return state_;
}

QString CameraRunner::message() const {
    std::lock_guard g(lock_);
    return message_;
}

QList<CameraDevice> CameraRunner::devices() const {
    std::lock_guard g(lock_);
    return devices_;
}

CameraDevice CameraRunner::currentDevice() const {
    std::lock_guard g(lock_);
    return current_;
}

bool CameraRunner::waitUntilSettled(int timeoutMs) {
    std::unique_lock g(lock_);
    return settled_.wait_for(g, std::chrono::milliseconds(timeoutMs),
                             [this] { return handled_ == requested_ && !working_; });
}

void CameraRunner::tellUi(std::function<void()> work) {
    // The inbox outlives the control thread: the destructor joins it first.
    inbox_->post(std::move(work));
}

void CameraRunner::publish(media::CaptureState state, const QString& message) {
    if (state_ == state && message_ == message) return;
    state_ = state;
    message_ = message;
    tellUi([this, state, message] { emit stateChanged(state, message); });
}

void CameraRunner::stopSessionLocked(std::unique_lock<std::mutex>& g) {
    std::shared_ptr<media::CaptureSession> s = std::move(session_);
    session_.reset();
    if (!s) return;
    g.unlock();
    s->stop();
    s.reset();
    g.lock();
}

void CameraRunner::run() {
    std::unique_lock g(lock_);
    // A session that failed while running (its worker set the state before
    // it woke this thread, so the check below never misses it).
    auto failedSession = [this] { return session_ && !starting_ && isCaptureFailure(session_->state()); };
    for (;;) {
        const bool idleWithoutCamera = wantRunning_ && !session_ && waitsForACamera(state_);
        if (requested_ == handled_ && !quit_ && !failedSession()) {
            if (idleWithoutCamera) wake_.wait_for(g, std::chrono::milliseconds(rescanMs_));
            else wake_.wait(g);
        }
        if (quit_) break;
        // Taken down here, on this thread: its own worker cannot stop itself.
        if (failedSession()) {
            const media::CaptureState failed = session_->state();
            const QString why = session_->stateMessage();
            stopSessionLocked(g);
            publish(failed, why);
            continue;
        }
        const std::uint64_t target = requested_;
        if (target == handled_) {
            // Woken for a rescan: start only when a camera has appeared.
            if (!(wantRunning_ && !session_ && waitsForACamera(state_))) continue;
            working_ = true;
            g.unlock();
            const QList<CameraDevice> list = lister_();
            g.lock();
            working_ = false;
            const bool changed = list.size() != devices_.size();
            devices_ = list;
            if (changed) tellUi([this] { emit devicesChanged(); });
            // A camera that failed to start is tried again only when the
            // list changes (a camera plugged in, or back after unplugging).
            QStringList ids;
            for (const CameraDevice& d : list) ids << d.id;
            const bool differs = ids != failedOn_;
            failedOn_ = ids;
            if (list.isEmpty() || !differs || requested_ != target || quit_) continue;
        }
        if (!wantRunning_) {
            stopSessionLocked(g);
            if (!isCaptureFailure(state_)) publish(media::CaptureState::Stopped, {});
            if (requested_ == target) handled_ = target;
            settled_.notify_all();
            continue;
        }

        // A new session for this appearance (or retry, or camera switch).
        // Starting is told first, so a failure that repeats the last one
        // still reaches the screen.
        working_ = true;
        stopSessionLocked(g);
        publish(media::CaptureState::Starting, {});
        g.unlock();
        const QList<CameraDevice> list = lister_();
        g.lock();
        {
            const bool changed = list.size() != devices_.size();
            devices_ = list;
            if (changed) tellUi([this] { emit devicesChanged(); });
        }
        failedOn_.clear();
        for (const CameraDevice& d : list) failedOn_ << d.id;
        if (requested_ != target || quit_) {
            working_ = false;
            continue;  // a newer command replaces this one
        }
        if (list.isEmpty()) {
            current_ = {};
            publish(media::CaptureState::NoDevice, media::captureStateMessage(media::CaptureState::NoDevice));
            handled_ = target;
            working_ = false;
            settled_.notify_all();
            continue;
        }
        CameraDevice chosen = list.first();
        for (const CameraDevice& d : list)
            if (d.id == wantedId_) chosen = d;
        const bool cameraChangedNow = chosen.id != current_.id;
        current_ = chosen;
        if (cameraChangedNow) tellUi([this, id = chosen.id] { emit cameraChanged(id); });

        ++g_liveSessions;
        std::shared_ptr<media::CaptureSession> s(new media::CaptureSession(chosen.source),
                                                 [](media::CaptureSession* p) {
                                                     delete p;
                                                     --g_liveSessions;
                                                 });
        media::CaptureSession* raw = s.get();
        // Frames leave through the session's mailbox: told on the capture
        // thread that one waits, the sink takes it there.
        if (sink_)
            QObject::connect(raw, &media::CaptureSession::frameAvailable, raw,
                             [raw, sink = sink_] {
                                 if (auto f = raw->takeFrame()) sink(f->image);
                             },
                             Qt::DirectConnection);
        // Failures while running arrive on the session's worker thread.
        QObject::connect(raw, &media::CaptureSession::stateChanged, raw,
                         [this, raw](media::CaptureState st, const QString&) {
                             if (!isCaptureFailure(st)) return;
                             {
                                 std::lock_guard l(lock_);
                                 if (session_.get() != raw || starting_) return;
                             }
                             wake_.notify_all();
                         },
                         Qt::DirectConnection);
        session_ = s;
        starting_ = true;
        g.unlock();
        const bool ok = s->start();
        g.lock();
        starting_ = false;
        if (ok) {
            failedOn_.clear();
            publish(media::CaptureState::Running, {});
        } else {
            const media::CaptureState st = s->state();
            const QString why = s->stateMessage();
            stopSessionLocked(g);
            if (isCaptureFailure(st)) publish(st, why);
            else if (requested_ == target) publish(media::CaptureState::Stopped, {});
        }
        // The last reference may be this one: a session is destroyed (which
        // takes its own lock) outside ours.
        g.unlock();
        s.reset();
        g.lock();
        if (requested_ == target) handled_ = target;
        working_ = false;
        settled_.notify_all();
    }
    stopSessionLocked(g);
    working_ = false;
    settled_.notify_all();
}

}  // namespace glint::camera
