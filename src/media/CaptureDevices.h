#pragma once
// The cameras of this machine, as the system's device monitor lists its
// video sources, and what a single device node offers.
#include "media/CaptureTypes.h"

#include <QList>

namespace glint::media {

// Every video-capture device with a device node, in the monitor's order.
QList<CaptureDeviceInfo> listCaptureDevices();

// The formats the device at that node offers (opening it briefly); empty
// when it cannot be opened.
QList<CaptureMode> probeCaptureModes(const QString& devicePath);

// Starts the media library once per process (safe from any thread).
void ensureMediaLibrary();

}  // namespace glint::media
