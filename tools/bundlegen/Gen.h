#pragma once
// Shared pieces of the bundle generator: the job list, deterministic random
// numbers, noise and the writers that skip files that are current.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace bundlegen {

struct Context {
    QString out;        // bundle directory
    QString resources;  // the repository's resources/
    QString sources;    // fetched third-party inputs (photos, fonts)
};

// One output of the generator. key changes whenever the content would:
// the job is skipped when its files exist and the manifest holds the same key.
struct Job {
    QString family;          // "lut", "icon", ... (for messages and the contact sheet)
    QString name;            // asset name
    QString key;             // version + inputs
    QStringList outputs;     // paths relative to the bundle directory
    std::function<bool(const Context&)> run;
};

void addLutJobs(std::vector<Job>& jobs, const Context& ctx);
void addPhotoJobs(std::vector<Job>& jobs, const Context& ctx);
void addIconJobs(std::vector<Job>& jobs, const Context& ctx);
void addOverlayJobs(std::vector<Job>& jobs, const Context& ctx);
void addGifJobs(std::vector<Job>& jobs, const Context& ctx);
void addFontJobs(std::vector<Job>& jobs, const Context& ctx);

// --- writing ---------------------------------------------------------------
// Writes atomically (temporary file, then rename). PNG for images with alpha
// or lookup tables; JPEG only where a caller asks for it.
bool savePng(const QImage& img, const QString& path);
bool saveJpeg(const QImage& img, const QString& path, int quality = 92);
bool writeFile(const QString& path, const QByteArray& bytes);
QString imagePath(const Context& ctx, const QString& name, const char* ext = "png");

// --- randomness ------------------------------------------------------------
uint64_t hashString(const QString& s);

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
    explicit Rng(const QString& seed) : Rng(hashString(seed)) {}
    uint64_t next() {  // splitmix64
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return int(uniform() * n) % (n > 0 ? n : 1); }
    double normal() {
        const double u = std::max(1e-12, uniform()), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

private:
    uint64_t s_;
};

// Smooth value noise in 0..1, tileable by nothing, seeded.
class Noise {
public:
    explicit Noise(uint64_t seed);
    double at(double x, double y) const;
    double fbm(double x, double y, int octaves, double falloff = 0.5) const;

private:
    std::vector<float> grid_;  // 256 x 256
};

// --- drawing helpers -------------------------------------------------------
QImage blankImage(int w, int h, QColor fill = Qt::transparent);
QColor hsv(double h, double s, double v, double a = 1.0);  // h in turns
// The image centre-cropped to the aspect of w x h and scaled to it.
QImage aspectFill(const QImage& src, int w, int h);
// A photo for thumbnails (the bundle's sample photo or a drawn stand-in).
QImage thumbnailBase(const Context& ctx, int w, int h, int variant = 0);
QImage drawnPortrait(int w, int h, int variant);

inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double smoothstep(double a, double b, double x) {
    const double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Text as outlines of a bundled font file (in <sources>/fonts), never through
// the machine's font set-up, so drawn text is the same on every machine. The
// path starts at x = 0 on the baseline y = 0; empty when the file is missing.
QPainterPath textPath(const Context& ctx, const QString& fontFile, const QString& text, double pixelSize);
// The text's path centred in rect and filled.
bool fillText(QPainter& p, const Context& ctx, const QString& fontFile, const QString& text, double pixelSize,
              const QRectF& rect, const QBrush& brush);

// Blend modes of the effect overlays by category and item, as the editor
// draws them.
QPainter::CompositionMode effectBlendMode(int category, int item);

}  // namespace bundlegen
