/*
 * Finds cameras through GStreamer and reduces the formats they offer to a flat list of capture
 * modes. listCaptureDevices() asks the device monitor, while probeCaptureModes() opens one node
 * itself; both pass the resulting caps to modesFromCaps(). Each public entry point starts the
 * library first, so callers need no set-up call. The GStreamer objects obtained here are owned
 * references, released before the functions return.
 */
#include "media/CaptureDevices.h"

#include <gst/gst.h>

#include <QSet>
#include <mutex>

namespace glint::media {

void ensureMediaLibrary() {
    static std::once_flag once;
    // The once flag covers first calls from several threads; the inner test leaves alone a library
    // that other code has already started.
    std::call_once(once, [] {
        if (!gst_is_initialized()) gst_init(nullptr, nullptr);
    });
}

namespace {
void addFrameRates(const GValue* rates, QList<int>& out) {
    if (!rates) {
        // Caps that name no frame rate are taken as 30 frames per second.
        out << 30;
        return;
    }
    if (GST_VALUE_HOLDS_FRACTION(rates)) {
        const int n = gst_value_get_fraction_numerator(rates);
        const int d = gst_value_get_fraction_denominator(rates);
        // Rounds to the nearest whole rate: 30000/1001 gives (30000 + 500) / 1001, which is 30. A
        // zero denominator adds nothing.
        if (d > 0) out << (n + d / 2) / d;
    } else if (GST_VALUE_HOLDS_LIST(rates)) {
        for (guint i = 0; i < gst_value_list_get_size(rates); ++i)
            addFrameRates(gst_value_list_get_value(rates, i), out);
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(rates)) {
        const GValue* lo = gst_value_get_fraction_range_min(rates);
        const GValue* hi = gst_value_get_fraction_range_max(rates);
        const double min = double(gst_value_get_fraction_numerator(lo)) /
                           std::max(1, gst_value_get_fraction_denominator(lo));
        const double max = double(gst_value_get_fraction_numerator(hi)) /
                           std::max(1, gst_value_get_fraction_denominator(hi));
        // A range that includes 30 gives 30; otherwise its top end is used, so 5 to 15 gives 15.
        if (min <= 30 && max >= 30) out << 30;
        else out << int(max + 0.5);
    }
}

// A dimension: a fixed integer, or a range from which the preferred value
// (or the nearest bound) is taken.
int dimension(const GstStructure* s, const char* field, int preferred) {
    const GValue* v = gst_structure_get_value(s, field);
    // Zero stands for a missing field or a value that is neither an integer nor a range;
    // modesFromCaps() skips such a structure.
    if (!v) return 0;
    if (G_VALUE_HOLDS_INT(v)) return g_value_get_int(v);
    if (GST_VALUE_HOLDS_INT_RANGE(v)) {
        const int lo = gst_value_get_int_range_min(v), hi = gst_value_get_int_range_max(v);
        // With 1280 preferred, a range of 16 to 640 gives 640.
        return std::clamp(preferred, lo, hi);
    }
    return 0;
}

QList<CaptureMode> modesFromCaps(GstCaps* caps) {
    QList<CaptureMode> modes;
    if (!caps) return modes;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        const char* name = gst_structure_get_name(s);
        CaptureMode::Encoding encoding;
        if (g_str_equal(name, "image/jpeg")) encoding = CaptureMode::Encoding::Jpeg;
        else if (g_str_equal(name, "video/x-raw")) encoding = CaptureMode::Encoding::Raw;
        else continue;
        const int w = dimension(s, "width", 1280), h = dimension(s, "height", 720);
        if (w <= 0 || h <= 0) continue;
        QList<int> rates;
        addFrameRates(gst_structure_get_value(s, "framerate"), rates);
        for (int fps : rates) {
            CaptureMode m{encoding, w, h, fps};
            // Structures that differ only in details a mode does not hold, such as the raw pixel
            // format, would otherwise repeat it.
            if (!modes.contains(m)) modes << m;
        }
    }
    return modes;
}

QString devicePathOf(GstDevice* device) {
    GstStructure* props = gst_device_get_properties(device);
    QString path;
    if (props) {
        // Device providers publish the node under different names; the first one present wins.
        for (const char* key : {"device.path", "api.v4l2.path"}) {
            if (const char* v = gst_structure_get_string(props, key)) {
                // Copied here because the string belongs to the structure freed below.
                path = QString::fromUtf8(v);
                break;
            }
        }
        gst_structure_free(props);
    }
    return path;
}
}  // namespace

QList<CaptureDeviceInfo> listCaptureDevices() {
    ensureMediaLibrary();
    QList<CaptureDeviceInfo> out;
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor)) {
        gst_object_unref(monitor);
        return out;
    }
    QSet<QString> seen;
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* it = devices; it; it = it->next) {
        auto* device = GST_DEVICE(it->data);
        const QString path = devicePathOf(device);
        // One camera can be listed by more than one provider, so the first entry for a node is
        // kept. Sources without a /dev/ node are left out.
        if (path.startsWith(QLatin1String("/dev/")) && !seen.contains(path)) {
            seen.insert(path);
            CaptureDeviceInfo info;
            gchar* name = gst_device_get_display_name(device);
            info.name = QString::fromUtf8(name ? name : "");
            g_free(name);
            info.devicePath = path;
            GstCaps* caps = gst_device_get_caps(device);
            info.modes = modesFromCaps(caps);
            if (caps) gst_caps_unref(caps);
            out << info;
        }
        // The list holds a reference to each device, and g_list_free() releases only the list
        // itself.
        gst_object_unref(device);
    }
    g_list_free(devices);
    gst_device_monitor_stop(monitor);
    gst_object_unref(monitor);
    return out;
}

QList<CaptureMode> probeCaptureModes(const QString& devicePath) {
    ensureMediaLibrary();
    QList<CaptureMode> modes;
    GstElement* src = gst_element_factory_make("v4l2src", nullptr);
    if (!src) return modes;
    // A new element has a floating reference. Sinking it makes it ours, to be dropped by the unref
    // at the end.
    gst_object_ref_sink(src);
    g_object_set(src, "device", devicePath.toLocal8Bit().constData(), nullptr);
    // READY opens the device without starting capture, so the pad can report what this camera
    // really offers instead of the element's general template.
    if (gst_element_set_state(src, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        if (GstPad* pad = gst_element_get_static_pad(src, "src")) {
            GstCaps* caps = gst_pad_query_caps(pad, nullptr);
            modes = modesFromCaps(caps);
            if (caps) gst_caps_unref(caps);
            gst_object_unref(pad);
        }
    }
    // An element must be back in NULL before its last unref. This also closes the device, so a
    // capture pipeline can open it next.
    gst_element_set_state(src, GST_STATE_NULL);
    gst_object_unref(src);
    return modes;
}

}  // namespace glint::media
