/*
 * Turns the bytes of a GIF into full-screen frames, reading them from memory through giflib.
 * decode() goes over the same bytes twice: countFrames() walks the records without unpacking
 * pixels so that oversized files are refused early, then a second giflib handle reads them again
 * and draws onto one running canvas. The canvas, the pending disposal and the latest control block
 * carry over from one image to the next, so frames have to be decoded in file order. Failures go
 * through fail(), which leaves the reason in a per-thread string for lastError().
 */
#include "media/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace glint::media {
namespace {

thread_local QString tlsError;

// The read position giflib hands back through UserData. It points at the caller's bytes without
// owning them, so both must outlive the giflib handle.
struct Reader {
    const QByteArray* data;
    qsizetype pos = 0;
};

int readFromBuffer(GifFileType* gif, GifByteType* out, int len) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // A request past the end is cut to what is left: with 13 bytes, pos 10 and len 5, three bytes
    // are copied. The next call returns 0, and giflib treats a short read as a read failure.
    const qsizetype n = std::min<qsizetype>(len, r->data->size() - r->pos);
    if (n <= 0) return 0;
    std::memcpy(out, r->data->constData() + r->pos, size_t(n));
    r->pos += n;
    return int(n);
}

// Closes the handle on whichever return leaves the scope. Both users declare it after their
// Reader, so it is destroyed first, while the Reader still exists.
struct GifCloser {
    GifFileType* gif;
    ~GifCloser() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

// Counts the frames without decoding them (their compressed data is
// skipped), stopping once there are more than `stopAfter`. A damaged file
// counts the frames up to the damage.
int countFrames(const QByteArray& data, int stopAfter) {
    Reader reader{&data};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, readFromBuffer, &err);
    if (!gif) return 0;
    GifCloser closer{gif};
    int count = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) break;
        GifByteType* block = nullptr;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
            // Reads on until block is null, the end of the extension; stopping earlier would take
            // the next record type from the middle of its data.
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return count;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) break;
        // Counted before its data is read, so a frame with damaged data is included. With a limit
        // of 1000 the loop stops at 1001, enough for the caller to see the excess.
        if (++count > stopAfter) break;
        int codeSize = 0;
        if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) break;
        while (block)
            if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return count;
    }
    return count;
}

std::optional<std::vector<GifFrame>> fail(const QString& why) {
    tlsError = why;
    return std::nullopt;
}

}  // namespace

QString GifDecoder::lastError() { return tlsError; }

std::optional<std::vector<GifFrame>> GifDecoder::decode(const QByteArray& data, const GifLimits& limits) {
    tlsError.clear();
    // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, so anything shorter
    // cannot be opened.
    if (data.size() < 13) return fail("not a GIF (too short)");
    Reader reader{&data};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, readFromBuffer, &err);
    if (!gif) return fail(QString("not a GIF (%1)").arg(GifErrorString(err)));
    GifCloser closer{gif};

    const int W = gif->SWidth, H = gif->SHeight;
    if (W <= 0 || H <= 0) return fail("empty logical screen");
    if (W > limits.maxSide || H > limits.maxSide || qint64(W) * H > limits.maxCanvasPixels)
        return fail(QString("logical screen %1 x %2 is too large").arg(W).arg(H));
    // Every frame is kept as a whole screen: refuse a file whose frames
    // would not fit before decoding any of them.
    const int frameCount = countFrames(data, limits.maxFrames);
    if (frameCount > limits.maxFrames) return fail(QString("more than %1 frames").arg(limits.maxFrames));
    // With the default limits two frames of 4096 x 4096 come to exactly 33,554,432 pixels and
    // pass; a third is refused.
    if (qint64(frameCount) * W * H > limits.maxTotalPixels) return fail("decoded frames would be too large");

    QImage canvas(W, H, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull()) return fail("out of memory");
    // A new QImage has uninitialised pixels, which would show wherever the first frame does not
    // draw.
    canvas.fill(Qt::transparent);

    std::vector<GifFrame> frames;
    qint64 totalPixels = 0;
    GraphicsControlBlock gcb{};
    bool haveGcb = false;
    // What the previous frame asked to be done with its area before the next one.
    int pendingDisposal = DISPOSAL_UNSPECIFIED;
    QRect pendingRect;
    QImage savedCanvas;  // for "restore to previous"
    std::vector<GifPixelType> line;

    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
            // A file cut after a complete frame (no trailer) still plays.
            if (!frames.empty() && gif->Error == D_GIF_ERR_READ_FAILED) break;
            return fail(QString("corrupt GIF (%1)").arg(GifErrorString(gif->Error)));
        }
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return fail("truncated extension");
            // An extension can be empty, which leaves ext null. Otherwise ext[0] is the length of
            // the sub-block and its bytes follow.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext) {
                GraphicsControlBlock block{};
                if (DGifExtensionToGCB(ext[0], ext + 1, &block) == GIF_OK) {
                    gcb = block;
                    haveGcb = true;
                }
            }
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return fail("truncated extension");
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif) == GIF_ERROR) return fail("truncated image descriptor");
        if (int(frames.size()) >= limits.maxFrames)
            return fail(QString("more than %1 frames").arg(limits.maxFrames));
        // Adds up again while decoding, so the limit holds for the frames really read and does not
        // depend on the counting pass alone.
        totalPixels += qint64(W) * H;
        if (totalPixels > limits.maxTotalPixels) return fail("decoded frames would be too large");

        const GifImageDesc& d = gif->Image;
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map || map->ColorCount <= 0) return fail("frame without a colour table");
        const int fw = d.Width, fh = d.Height;
        // A frame may be larger than the screen, so it gets its own check. Sides go up to 65535,
        // whose product overflows an int, hence the qint64.
        if (fw <= 0 || fh <= 0 || qint64(fw) * fh > limits.maxCanvasPixels) return fail("bad frame size");

        // Dispose of the previous frame's area as it asked.
        if (pendingDisposal == DISPOSE_BACKGROUND) {
            // Clipped because a frame may reach past the screen. The area becomes transparent, not
            // the file's background colour.
            QRect r = pendingRect.intersected(canvas.rect());
            for (int y = r.top(); y <= r.bottom() && !r.isEmpty(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(canvas.scanLine(y)) + r.left(), r.width(), QRgb(0));
        } else if (pendingDisposal == DISPOSE_PREVIOUS && !savedCanvas.isNull()) {
            // Both images share their pixels until the next scanLine() call detaches the canvas,
            // so the saved copy stays unchanged.
            canvas = savedCanvas;
        }
        const int disposal = haveGcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        // Taken after the previous frame was disposed of and before this one is drawn, which is
        // exactly the state to return to.
        if (disposal == DISPOSE_PREVIOUS) savedCanvas = canvas.copy();
        const int transparent = haveGcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;

        // Palette as premultiplied ARGB; the transparent index and indices past
        // the table leave the canvas as it is.
        QRgb palette[256];
        bool opaque[256];
        for (int i = 0; i < 256; ++i) {
            opaque[i] = i < map->ColorCount && i != transparent;
            palette[i] = opaque[i] ? qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue) : 0;
        }

        line.resize(size_t(fw));
        // Row order: straight, or the four passes of an interlaced frame.
        static const int passStart[4] = {0, 4, 2, 1}, passStep[4] = {8, 8, 4, 2};
        const int passes = d.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // For a height of 10 the interlaced passes fill rows 0 and 8, then 4, then 2 and 6,
            // then 1, 3, 5, 7 and 9.
            const int start = d.Interlace ? passStart[pass] : 0, step = d.Interlace ? passStep[pass] : 1;
            for (int row = start; row < fh; row += step) {
                // Rows outside the screen are read as well, because the compressed data is one
                // continuous stream and the rows after them depend on it.
                if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR) return fail("truncated frame data");
                const int y = d.Top + row;
                if (y < 0 || y >= H) continue;
                QRgb* out = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                // With W 100, Left 90 and a width of 20, x runs from 90 to 99 and uses indices 0
                // to 9 of the line.
                const int x0 = std::max(0, d.Left), x1 = std::min(W, d.Left + fw);
                for (int x = x0; x < x1; ++x) {
                    const GifPixelType idx = line[size_t(x - d.Left)];
                    if (opaque[idx]) out[x] = palette[idx];
                }
            }
        }

        GifFrame frame;
        // A deep copy, since the canvas is drawn on again for the next frame.
        frame.image = canvas.copy();
        if (!haveGcb) frame.delay = 1;
        else frame.delay = gcb.DelayTime > 0 ? gcb.DelayTime : 10;
        frames.push_back(std::move(frame));

        // Only remembered here: disposal happens when another image follows, so the stored frame
        // still shows this one.
        pendingDisposal = disposal;
        pendingRect = QRect(d.Left, d.Top, fw, fh);
        haveGcb = false;  // a control block applies to the one image that follows it
    }
    if (frames.empty()) return fail("no frames");
    return frames;
}

}  // namespace glint::media
