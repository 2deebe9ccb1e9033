#pragma once
// Thumbnails of the camera's strips, made once off the UI thread on the
// shared worker pool and kept for the life of the program (the filter
// strip's 80 graded samples, the overlay strips' 57 pictures: a few MB).
// Lookups and arrivals happen on the UI thread.
#include "kit/Inbox.h"
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <functional>

namespace glint::camera {

class CameraThumbnails : public QObject {
    Q_OBJECT
public:
    static CameraThumbnails& instance();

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
    CameraThumbnails();
    void store(const QString& key, const QImage& image);
    kit::Inbox* inbox_;
    QHash<QString, QImage> images_;
    QSet<QString> pending_;
    int made_ = 0;
};

}  // namespace glint::camera
