// The only file that includes dlib: its headers are heavy templates, so the
// rest of the program sees just FaceLandmarks.h.
#include "media/FaceLandmarks.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/serialize.h>

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <mutex>
#include <stdexcept>
#include <streambuf>

namespace glint::media {

struct FaceLandmarkFinder::State {
    std::once_flag loadOnce;
    bool loaded = false;
    QString error;
    dlib::frontal_face_detector detector;
    dlib::shape_predictor predictor;
    // The detector keeps scratch buffers: one search at a time.
    std::mutex searchMutex;
};

namespace {

// The model file for the deserialiser, a block at a time: before each block
// it asks whether to go on, so a read that is given up ends within a block.
class ModelFileReader : public std::streambuf {
public:
    ModelFileReader(std::FILE* file, const std::function<bool()>& giveUp) : file_(file), giveUp_(giveUp) {}
    bool gaveUp() const { return gaveUp_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (gaveUp_ || (giveUp_ && giveUp_())) {
            gaveUp_ = true;
            return traits_type::eof();
        }
        const std::size_t got = std::fread(block_.data(), 1, block_.size(), file_);
        if (got == 0) return traits_type::eof();
        setg(block_.data(), block_.data(), block_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::FILE* file_;
    const std::function<bool()>& giveUp_;
    std::array<char, 64 * 1024> block_{};
    bool gaveUp_ = false;
};

// Leaves call_once without marking the model as tried.
struct ReadGivenUp {};

}  // namespace

// Reads the model at `path` into `s`, once; false when it could not be read
// (or the read was given up).
bool FaceLandmarkFinder::loadInto(State& s, const QString& path, const std::function<bool()>& giveUp) {
    try {
        std::call_once(s.loadOnce, [&] {
            const QFileInfo info(path);
            if (!info.isFile() || !info.isReadable()) {
                s.error = QStringLiteral("the face landmark model %1 is missing; faces cannot be found "
                                         "(install Debian's libdlib-data)").arg(path);
            } else {
                std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(QFile::encodeName(path).constData(), "rb"),
                                                                   &std::fclose);
                ModelFileReader reader(file.get(), giveUp);
                std::istream in(&reader);
                try {
                    if (!file) throw std::runtime_error(std::strerror(errno));
                    dlib::deserialize(s.predictor, in);
                    if (reader.gaveUp()) throw ReadGivenUp{};
                    if (s.predictor.num_parts() != std::size_t(kPointCount))
                        s.error = QStringLiteral("the face landmark model %1 places %2 points, not %3; faces cannot be found")
                                      .arg(path).arg(s.predictor.num_parts()).arg(kPointCount);
                    else {
                        s.detector = dlib::get_frontal_face_detector();
                        s.loaded = true;
                    }
                } catch (const std::exception& e) {
                    if (reader.gaveUp()) throw ReadGivenUp{};
                    s.error = QStringLiteral("the face landmark model %1 could not be read (%2); faces cannot be found")
                                  .arg(path, QString::fromLocal8Bit(e.what()).simplified().left(200));
                }
            }
            if (!s.loaded) {
                std::fprintf(stderr, "glint: %s\n", qPrintable(s.error));
                std::fflush(stderr);
            }
        });
    } catch (const ReadGivenUp&) {
        return false;
    }
    return s.loaded;
}

QString FaceLandmarkFinder::defaultModelPath() {
    return QStringLiteral("/usr/share/dlib/shape_predictor_68_face_landmarks.dat");
}

FaceLandmarkFinder& FaceLandmarkFinder::shared() {
    // Never destroyed: a search or a read still running on a worker when the
    // program ends keeps using it while exit() runs.
    static FaceLandmarkFinder* finder = new FaceLandmarkFinder(defaultModelPath());
    return *finder;
}

FaceLandmarkFinder::FaceLandmarkFinder(QString modelPath)
    : modelPath_(std::move(modelPath)), state_(std::make_shared<State>()) {}

FaceLandmarkFinder::~FaceLandmarkFinder() = default;

bool FaceLandmarkFinder::load() {
    // The read holds what it writes into, whatever happens to this finder.
    const std::shared_ptr<State> state = state_;
    const QString path = modelPath_;
    return loadInto(*state, path, {});
}

std::function<void()> FaceLandmarkFinder::loadTask(std::function<bool()> giveUp) const {
    return [state = state_, path = modelPath_, giveUp = std::move(giveUp)] { loadInto(*state, path, giveUp); };
}

QString FaceLandmarkFinder::loadError() const {
    // Written once inside call_once, before load() returns to anyone.
    return state_->error;
}

QList<DetectedFace> FaceLandmarkFinder::find(const QImage& image) {
    if (image.isNull() || image.width() < 2 || image.height() < 2) return {};
    if (!load()) return {};

    // Work on a grey copy no larger than kWorkingSide on its longest side.
    const int longest = std::max(image.width(), image.height());
    const double factor = longest > kWorkingSide ? double(kWorkingSide) / longest : 1.0;
    QImage work = factor < 1.0 ? image.scaled(std::max(1, qRound(image.width() * factor)),
                                              std::max(1, qRound(image.height() * factor)),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               : image;
    // Pixels only: a device pixel ratio would shrink the copy when painted.
    if (work.constBits() == image.constBits()) work = image.copy();
    work.setDevicePixelRatio(1);
    // Transparent areas count as white, not black, so a cut-out face keeps its outline.
    if (work.hasAlphaChannel()) {
        QImage flat(work.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            QPainter p(&flat);
            p.drawImage(0, 0, work);
        }
        work = flat;
    }
    work = work.convertToFormat(QImage::Format_Grayscale8);
    if (work.isNull()) return {};
    const double sx = double(image.width()) / work.width();
    const double sy = double(image.height()) / work.height();

    dlib::array2d<unsigned char> grey(work.height(), work.width());
    for (int y = 0; y < work.height(); ++y)
        std::memcpy(&grey[y][0], work.constScanLine(y), std::size_t(work.width()));

    QList<DetectedFace> faces;
    std::lock_guard lock(state_->searchMutex);
    try {
        std::vector<dlib::rect_detection> boxes;
        state_->detector(grey, boxes, kMinimumConfidence);
        for (const dlib::rect_detection& found : boxes) {
            const dlib::rectangle& r = found.rect;
            const dlib::full_object_detection shape = state_->predictor(grey, r);
            if (shape.num_parts() != std::size_t(kPointCount)) continue;
            DetectedFace face;
            face.confidence = found.detection_confidence;
            face.box = QRectF(r.left() * sx, r.top() * sy, (r.width()) * sx, (r.height()) * sy);
            face.points.reserve(kPointCount);
            for (unsigned long i = 0; i < shape.num_parts(); ++i) {
                const dlib::point p = shape.part(i);
                // Point i sits at the centre of pixel (x, y) of the reduced copy.
                face.points.append(QPointF((p.x() + 0.5) * sx - 0.5, (p.y() + 0.5) * sy - 0.5));
            }
            faces.append(face);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "glint: face search failed: %s\n", e.what());
        std::fflush(stderr);
        return {};
    }
    std::stable_sort(faces.begin(), faces.end(), [](const DetectedFace& a, const DetectedFace& b) {
        return a.box.width() * a.box.height() > b.box.width() * b.box.height();
    });
    return faces;
}

}  // namespace glint::media
