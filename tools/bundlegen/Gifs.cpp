// The editor's animated GIF overlays: transparent, looping animations
// encoded with giflib (one shared palette, index 255 transparent, every frame
// cleared to the background before the next), and their strip thumbnails.
// They are 3:4 portraits, the shape of the photo they are stretched over, so
// round things stay round; every frame lasts 50 ms (20 frames a second), and
// soft edges are dithered into the transparency instead of cut off.
#include "Gen.h"

#include <QPainterPath>
#include <gif_lib.h>

#include <array>
#include <cstring>

namespace bundlegen {
namespace {

// encodeGif reads exactly GW pixels from each of GH rows, so every frame must have this size.
constexpr int GW = 480, GH = 640;
constexpr int kDelay = 5;  // centiseconds: 20 frames a second
// The quantizer is asked for at most 255 colours, which take indices 0 to 254 and leave this one
// free.
constexpr int kTransparent = 255;

// name is the file name, the branch chosen in drawFrame and the random seed at once, so renaming
// an entry changes its picture; a name without its own branch is drawn as sparkles.
struct GifSpec {
    const char* name;
    const char* thumb;
    int frames;  // one seamless loop
};

const GifSpec kGifs[] = {
    {"Bubble", "bubble-thumb", 48},
    {"confetti", "confetti-thumb", 40},
    {"crackers", "cracker-thumb", 45},
    {"hearts", "heart-thumb", 48},
    {"Particles", "particle-thumb", 32},
};

// The fractional part, also for negative input: 1.25 gives 0.25 and -0.3 gives 0.7.
double wrap(double v) { return v - std::floor(v); }

// Two mirrored curves run from the bottom tip to the notch and back. c lies between them: for s =
// 20 the tip is 7 below it and the notch 9 above.
QPainterPath heart(QPointF c, double s) {
    QPainterPath h;
    h.moveTo(c.x(), c.y() + s * 0.35);
    h.cubicTo(c.x() - s * 1.1, c.y() - s * 0.35, c.x() - s * 0.45, c.y() - s * 1.0, c.x(), c.y() - s * 0.45);
    h.cubicTo(c.x() + s * 0.45, c.y() - s * 1.0, c.x() + s * 1.1, c.y() - s * 0.35, c.x(), c.y() + s * 0.35);
    return h;
}

// Frame k of n of an animation; t runs 0..1 and wraps, so the loop is seamless.
QImage drawFrame(const QString& name, int k, int n) {
    constexpr double S = GW / 320.0;  // sizes were designed on a 320-wide canvas
    QImage img = blankImage(GW, GH);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The last frame stops at (n - 1) / n, since t = 1 would show frame 0 twice in a row.
    const double t = double(k) / n;
    // Seeded afresh for every frame, so each item gets the same position, phase and colour
    // throughout the loop. The number and order of draws must therefore not depend on k or t.
    Rng rng(name);
    if (name == "Bubble") {
        for (int b = 0; b < 26; ++b) {
            const double x0 = rng.range(20 * S, GW - 20 * S), r = rng.range(8, 26) * S, phase = rng.uniform();
            // Whole passes per loop, 1 or 2, bring each bubble back to its start; a fractional
            // speed would make it jump at the seam.
            const int speed = 1 + rng.below(2);
            // Travel reaches 60 pixels past both edges, more than the largest radius of 39 plus
            // its rim, so the wrap from top to bottom happens out of sight.
            const double y = GH + 40 * S - wrap(phase + t * speed) * (GH + 80 * S);
            const double x = x0 + std::sin((t * speed + phase) * 2 * M_PI) * 10 * S;
            const QColor rim = hsv(0.5 + rng.range(-0.08, 0.12), 0.35, 1.0);
            QRadialGradient film(QPointF(x, y), r);
            film.setColorAt(0.0, hsv(0.55, 0.2, 1.0, 0.0));
            film.setColorAt(0.72, hsv(0.8, 0.25, 1.0, 0.0));
            film.setColorAt(1.0, hsv(0.5, 0.3, 1.0, 0.6));
            p.setPen(QPen(rim, 2.5 * S));
            p.setBrush(film);
            p.drawEllipse(QPointF(x, y), r, r);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(x - r * 0.4, y - r * 0.4), r * 0.22, r * 0.15);
        }
    } else if (name == "confetti") {
        for (int c = 0; c < 140; ++c) {
            const double x0 = rng.range(0, GW), phase = rng.uniform(), spin = rng.range(1, 3);
            const double y = wrap(phase + t) * (GH + 40 * S) - 20 * S;
            const double x = x0 + std::sin((t + phase) * 4 * M_PI) * 12 * S;
            p.save();
            p.translate(x, y);
            // Rounding to 1, 2 or 3 full turns lets the rotation close with the loop.
            p.rotate(360 * (t * std::round(spin)) + phase * 360);
            // Narrowing the piece along its own x axis looks like tumbling; the floor of 0.15
            // keeps it from vanishing edge-on.
            p.scale(std::max(0.15, std::abs(std::cos((t * 2 + phase) * 2 * M_PI))), 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(hsv(rng.uniform(), 0.75, 1.0));
            if (c % 3 == 0) p.drawEllipse(QPointF(0, 0), 5 * S, 5 * S);
            else p.drawRect(QRectF(-4 * S, -7 * S, 8 * S, 14 * S));
            p.restore();
        }
    } else if (name == "crackers") {
        for (int b = 0; b < 5; ++b) {
            const QPointF c(rng.range(70 * S, GW - 70 * S), rng.range(70 * S, GH - 130 * S));
            const double hue = rng.uniform();
            // Bursts are a fifth of the loop apart: at t = 0.1 burst 2 is at wrap(-0.3) = 0.7.
            const double local = wrap(t - b / 5.0);  // each burst has its own time
            const int sparks = 24;
            for (int s = 0; s < sparks; ++s) {
                const double a = s * 2 * M_PI / sparks + rng.range(-0.08, 0.08);
                // The square root makes sparks shoot out fast and then slow down: half the reach
                // is covered at local = 0.25, while the fall added below grows with the square.
                const double reach = rng.range(55, 90) * S * std::sqrt(local);
                const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * reach + QPointF(0, 30 * S * local * local);
                const double size = 4.5 * S * (1 - local);
                // Size is 6.75 pixels at the start, so sparks drop out from about local = 0.88,
                // before the burst restarts. Skipping is harmless to later sparks because this
                // one's random draws are already made.
                if (size < 0.8) continue;
                p.setPen(QPen(hsv(hue + 0.05 * (s % 3), 0.7, 1.0), 2 * S, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(pt, c + (pt - c) * 0.8);
                p.setPen(Qt::NoPen);
                p.setBrush(s % 2 ? QColor(255, 250, 220) : hsv(hue, 0.6, 1.0));
                p.drawEllipse(pt, size, size);
            }
        }
    } else if (name == "hearts") {
        for (int h = 0; h < 22; ++h) {
            const double x0 = rng.range(25 * S, GW - 25 * S), phase = rng.uniform(), sz = rng.range(10, 24) * S;
            const double y = GH + 30 * S - wrap(phase + t) * (GH + 60 * S);
            const double x = x0 + std::sin((t + phase) * 2 * M_PI) * 14 * S;
            p.setPen(QPen(QColor(255, 255, 255), 2 * S));
            p.setBrush(hsv(0.95 + rng.range(-0.04, 0.04), 0.7, 0.95));
            p.drawPath(heart(QPointF(x, y), sz));
        }
    } else {  // Particles: twinkling sparkles
        for (int s = 0; s < 80; ++s) {
            const QPointF c(rng.range(10, GW - 10), rng.range(10, GH - 10));
            const double phase = rng.uniform();
            const double v = 0.5 + 0.5 * std::sin((t + phase) * 2 * M_PI);
            // Squaring v keeps a sparkle small for much of its cycle with a short peak; the radius
            // runs from 3 to 16.5 pixels.
            const double r = (2 + 9 * v * v) * S;
            const QColor col = s % 3 == 0 ? QColor(255, 236, 150) : s % 3 == 1 ? QColor(255, 255, 255) : QColor(170, 220, 255);
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            QPainterPath star;
            for (int q = 0; q < 8; ++q) {
                const double a = q * M_PI / 4;
                // Alternating full and quarter radius over eight corners gives a four-pointed
                // star.
                const double rr = q % 2 == 0 ? r : r * 0.25;
                const QPointF pt(c.x() + std::cos(a) * rr, c.y() + std::sin(a) * rr);
                if (q == 0) star.moveTo(pt);
                else star.lineTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        }
    }
    return img;
}

// Soft edges: a pixel is opaque where its coverage beats an ordered-dither
// threshold, so a half-covered rim reads as a smooth edge at a distance
// instead of a jagged cut or a dark fringe.
bool opaqueAt(QRgb px, int x, int y) {
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Compares alpha / 255 with (2 * cell + 1) / 32. Alpha 0 never passes and 255 always does;
    // alpha 128 passes for cells 0 to 7, half of the pixels.
    return qAlpha(px) * 32 > (bayer[y & 3][x & 3] * 2 + 1) * 255;
}

// giflib's output callback: UserData is the QByteArray given to EGifOpen, and returning less than
// len would count as a write error.
int writeToBuffer(GifFileType* gif, const GifByteType* data, int len) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), len);
    return len;
}

// Returns an empty array on failure, which the job takes as its signal to fail.
QByteArray encodeGif(const std::vector<QImage>& frames) {
    // One palette for the whole animation from its opaque pixels.
    std::vector<GifByteType> R, G, B;
    // A quarter of the pixels is enough for choosing colours: at most 76,800 samples a frame.
    for (const QImage& f : frames)
        for (int y = 0; y < f.height(); y += 2) {
            const QRgb* row = reinterpret_cast<const QRgb*>(f.constScanLine(y));
            for (int x = 0; x < f.width(); x += 2)
                if (qAlpha(row[x]) >= 32) {
                    // Undoing the premultiplication makes a half-covered white pixel count as
                    // white, not grey.
                    const QRgb c = qUnpremultiply(row[x]);
                    R.push_back(qRed(c)); G.push_back(qGreen(c)); B.push_back(qBlue(c));
                }
        }
    // Fully transparent frames leave no samples, so one black entry gives the quantizer something
    // to work on.
    if (R.empty()) { R.push_back(0); G.push_back(0); B.push_back(0); }
    // Goes in as the most colours allowed and comes back as the number found, which bounds the
    // search below.
    int mapSize = 255;
    std::vector<GifByteType> scratch(R.size());
    std::array<GifColorType, 256> colours{};
    if (GifQuantizeBuffer(unsigned(R.size()), 1, &mapSize, R.data(), G.data(), B.data(), scratch.data(),
                          colours.data()) == GIF_ERROR)
        return {};
    // Nearest palette entry for every 15-bit colour.
    std::vector<uint8_t> nearest(32768);
    // Filling this table once replaces a palette search for every pixel of every frame. The key
    // holds five bits each of red, green and blue.
    for (int key = 0; key < 32768; ++key) {
        const int r = ((key >> 10) & 31) * 255 / 31, g = ((key >> 5) & 31) * 255 / 31, b = (key & 31) * 255 / 31;
        int best = 0, bestD = INT32_MAX;
        for (int i = 0; i < mapSize; ++i) {
            const int dr = r - colours[i].Red, dg = g - colours[i].Green, db = b - colours[i].Blue;
            // Green weighs most, as it does for the eye. The largest sum, 9 * 255 * 255, fits an
            // int.
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestD) { bestD = d; best = i; }
        }
        nearest[key] = uint8_t(best);
    }
    // giflib wants a power of two here, so the map has 256 entries even though fewer are in use.
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    QByteArray out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, writeToBuffer, &err);
    if (!gif) { GifFreeMapObject(map); return {}; }
    bool ok = EGifPutScreenDesc(gif, GW, GH, 8, 0, map) == GIF_OK;
    EGifSetGifVersion(gif, true);
    // Loop forever.
    const unsigned char loop[3] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> line(GW);
    for (size_t k = 0; ok && k < frames.size(); ++k) {
        GraphicsControlBlock gcb{};
        // Without clearing, the transparent pixels of the next frame would let this one show
        // through.
        gcb.DisposalMode = DISPOSE_BACKGROUND;
        gcb.UserInputFlag = false;
        gcb.DelayTime = kDelay;
        gcb.TransparentColor = kTransparent;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        // The control block applies to the image that follows it, so it's written first. The null
        // map makes the image use the shared palette.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, GW, GH, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < GH; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(frames[k].constScanLine(y));
            for (int x = 0; x < GW; ++x) {
                if (!opaqueAt(row[x], x, y)) { line[x] = kTransparent; continue; }
                const QRgb c = qUnpremultiply(row[x]);
                // Must pack bits just as the table's key does: (255, 128, 0) gives 31744 + 512 =
                // 32256.
                line[x] = nearest[((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)];
            }
            ok = EGifPutLine(gif, line.data(), GW) == GIF_OK;
        }
    }
    // Closing writes the end of the stream into out, so it has to happen before out is returned.
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    return ok ? out : QByteArray();
}

// The strip thumbnail: a frame of the animation over the sample portrait.
QImage gifThumb(const Context& ctx, const QImage& frame) {
    const int w = 150, h = 200;
    QImage img = thumbnailBase(ctx, w, h, 0);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(0, 0, 0, 60));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Uses the frame with its soft alpha, not the dithered GIF pixels. Both sizes are 3:4, so it
    // shrinks evenly by 3.2.
    p.drawImage(QRect(0, 0, w, h), frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return img;
}

}  // namespace

void addGifJobs(std::vector<Job>& jobs, const Context&) {
    for (const GifSpec& s : kGifs) {
        // The key is a constant, so a change to the drawing or encoding needs a new one; otherwise
        // existing files are taken as current.
        jobs.push_back({"gif", s.name, "gif-v2", {QString("gifs/%1.gif").arg(s.name), QString("images/%1.png").arg(s.thumb)},
                        [s](const Context& c) {
                            std::vector<QImage> frames;
                            // All frames stay in memory, about 59 MB for 48 of them, because the
                            // palette is built from the whole animation.
                            for (int k = 0; k < s.frames; ++k) frames.push_back(drawFrame(s.name, k, s.frames));
                            const QByteArray gif = encodeGif(frames);
                            if (gif.isEmpty()) return false;
                            return writeFile(c.out + "/gifs/" + s.name + ".gif", gif) &&
                                   savePng(gifThumb(c, frames[s.frames / 3]), imagePath(c, s.thumb));
                        }});
    }
}

}  // namespace bundlegen
