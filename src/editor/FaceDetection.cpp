/*
 * Turns an optional factory into a detector that callers can use without a null check.
 */
#include "editor/FaceDetection.h"

namespace glint::editor {

FaceDetector::~FaceDetector() = default;

std::unique_ptr<FaceDetector> FaceDetection::makeDetector() const {
    // Calling an empty std::function would throw bad_function_call.
    if (factory)
        if (auto detector = factory()) return detector;
    return std::make_unique<NoFaceDetector>();
}

}  // namespace glint::editor
