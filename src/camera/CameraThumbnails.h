#pragma once
// Thumbnails of the camera's strips, made once off the UI thread on the
// shared worker pool and kept for the life of the context that holds them
// (the filter strip's 80 graded samples, the overlay strips' 57 pictures: a
// few MB), so every camera screen of one context reuses them. Lookups and
// arrivals happen on the UI thread; a thumbnail still being made when the
// cache goes is dropped.
#include "kit/Inbox.h"
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <functional>
#include <memory>
#include <mutex>

namespace glint::camera {

class CameraThumbnails : public QObject {
    Q_OBJECT
public:
    // Made on the UI thread (a context's service).
    CameraThumbnails();
    ~CameraThumbnails() override;

    // The thumbnail under `key`; null until it is made. The first ask starts
    // `make` on the pool (later asks while it runs start nothing).
    QImage image(const QString& key, const std::function<QImage()>& make);
    bool contains(const QString& key) const { return images_.contains(key); }
    int pendingCount() const { return int(pending_.size()); }
    // Times a thumbnail was made (each key once).
    int madeCount() const { return made_; }

    // `image` scaled to cover `points` at `scale` and cut to it, centred.
    static QImage coverScaled(const QImage& image, QSizeF points, double scale);

signals:
    void loaded(const QString& key);

private:
    // What a worker reaches the cache through: the inbox while the cache
    // lives, null after.
    struct Link {
        std::mutex lock;
        kit::Inbox* inbox = nullptr;
    };
    void store(const QString& key, const QImage& image);
    std::shared_ptr<Link> link_;
    QHash<QString, QImage> images_;
    QSet<QString> pending_;
    int made_ = 0;
};

}  // namespace glint::camera
