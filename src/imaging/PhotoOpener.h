#pragma once
// Opens photos off the UI thread. Each open decodes its file on the shared
// worker pool and hands the result to `done` on the opener's thread, through
// the opener's inbox. While anything is opening, the screen the opener
// belongs to shows a busy display that swallows clicks; Escape there, or
// abandon(), or the opener's end (its screen closing) calls every open off:
// the decodes stop at their next band of rows, no `done` runs, and the
// pixels decoded so far are freed where they were made.
//
// Every way a photo enters goes through here: open it with
// `PhotoOpener::of(screen).open(path, done)`.
#include "imaging/PhotoFile.h"
#include "kit/BusyOverlay.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>


namespace glint::imaging {

class PhotoOpener : public QObject {
    Q_OBJECT
public:
    // The decode each open runs on the pool (decodePhoto unless replaced).
    using Decoder = std::function<DecodedPhoto(const QString& path, int maxSide, const std::atomic_bool& abandon)>;

    // `owner`: the screen the photo opens for (a widget shows the busy
    // display over itself), or any object on the UI thread.
    explicit PhotoOpener(QObject* owner);
    ~PhotoOpener() override;

    // The opener of `owner`, made on first use as its child.
    static PhotoOpener& of(QObject* owner);

    // Starts decoding `path`; `done` runs later on this thread unless the
    // open is called off first.
    void open(const QString& path, std::function<void(DecodedPhoto)> done, int maxSide = kPickedPhotoMaxSide);
    // Calls off every open still running or waiting to be delivered.
    void abandon();
    bool isOpening() const { return !pending_.empty(); }

    // Replaces the decode (tests hold it back or watch where it runs).
    void setDecoder(Decoder decoder);

    // The busy display, while one is shown.
    kit::BusyOverlay* busyDisplay() const { return overlay_; }

signals:
    // Every open was called off (Escape, abandon()).
    void abandoned();

private:
    struct Shared;
    struct Pending {
        std::shared_ptr<std::atomic_bool> abandon;  // shared with the decode
        std::function<void(DecodedPhoto)> done;
    };
    void deliver(const std::atomic_bool* job, DecodedPhoto photo);
    void updateBusyDisplay();

    std::shared_ptr<Shared> shared_;
    Decoder decoder_;
    std::vector<Pending> pending_;
    QPointer<kit::BusyOverlay> overlay_;
};

}  // namespace glint::imaging
