#pragma once
// A device list a test changes while the camera source reads it on its
// control thread.
#include "camera/CameraRunner.h"

#include <QList>
#include <mutex>

namespace glint::camera::test {

struct Devices {
    std::mutex lock;
    QList<CameraDevice> list;
    DeviceLister lister() {
        return [this] {
            std::lock_guard g(lock);
            return list;
        };
    }
    void set(QList<CameraDevice> l) {
        std::lock_guard g(lock);
        list = std::move(l);
    }
};

}  // namespace glint::camera::test
