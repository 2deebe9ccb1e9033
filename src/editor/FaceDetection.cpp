#include "editor/FaceDetection.h"

#include <mutex>

namespace glint::editor {
namespace {
std::mutex factoryMutex;
FaceDetectorFactory& factorySlot() {
    static FaceDetectorFactory factory;
    return factory;
}
}  // namespace

FaceDetector::~FaceDetector() = default;

void setFaceDetectorFactory(FaceDetectorFactory factory) {
    std::lock_guard lock(factoryMutex);
    factorySlot() = std::move(factory);
}

std::unique_ptr<FaceDetector> makeFaceDetector() {
    FaceDetectorFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = factorySlot();
    }
    if (factory)
        if (auto detector = factory()) return detector;
    return std::make_unique<NoFaceDetector>();
}

}  // namespace glint::editor
