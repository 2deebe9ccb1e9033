#pragma once
// GIF decoding with giflib: every frame composited on the logical screen
// (sub-rectangles, transparency, the three disposal methods, local and global
// colour tables, interlacing) together with its delay.
//
// Bad input never crashes and never allocates without bound: the logical
// screen, the frame count and the total of decoded pixels (frames x screen,
// checked before any frame is decoded) are capped, and corrupt or truncated
// data gives no result.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace glint::media {

struct GifFrame {
    QImage image;     // the whole logical screen after this frame, ARGB32 premultiplied
    int delay = 1;    // centiseconds, see GifDecoder::decode
};

struct GifLimits {
    int maxSide = 4096;                        // either side of the logical screen
    qint64 maxCanvasPixels = 4096LL * 4096;    // width x height of the logical screen
    int maxFrames = 1000;
    qint64 maxTotalPixels = 32LL * 1024 * 1024;  // screen pixels summed over all frames (128 MiB)
};

class GifDecoder {
public:
    // Frames in order. Delays: a frame with no graphic control block gets 1
    // centisecond; a control block's delay of 0 gets 10 centiseconds (the
    // delay players show such frames with); any other delay is kept as stored.
    // No result for data that is not a GIF, has no frame, is truncated inside
    // a frame, or is beyond the limits. A file that ends after a complete frame
    // without its trailer byte still decodes.
    static std::optional<std::vector<GifFrame>> decode(const QByteArray& data, const GifLimits& limits = {});
    // Why the last decode on this thread gave no result ("" after a success).
    static QString lastError();
};

}  // namespace glint::media
