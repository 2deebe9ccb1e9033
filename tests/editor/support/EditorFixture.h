#pragma once
// An editor on screen in a phone-sized window; its context makes the
// category tables as the launch fills them.
#include "editor/EditViewController.h"
#include "editor/FaceDetection.h"
#include "kit/AppContext.h"
#include "kit/MainWindow.h"

#include <QImage>
#include <memory>

namespace glint::test {

// Lets deferred work (container fit, busy indicator) run.
void settle();

// The colour most common in the image (ignoring transparent pixels).
QRgb dominantColor(const QImage& image);

// Waits until the editor's newest preview render and face search have landed.
void waitForPreviews(editor::EditViewController* editor);

// A detector that finds the same face in every picture, with
// `contourPoints` points on its contour.
class FakeFaceDetector : public editor::FaceDetector {
public:
    explicit FakeFaceDetector(int contourPoints) : n(contourPoints) {}
    editor::FaceLandmarks detectFaceLandmarks(const QImage&) override {
        editor::FaceLandmarks f;
        for (int i = 0; i < n; ++i) f.faceContour << QPointF(100 + 10 * i, 300 + (i % 2) * 20);
        f.leftPupil << QPointF(200, 250);
        f.rightPupil << QPointF(300, 250);
        for (int i = 0; i < 14; ++i) f.outerLips << QPointF(200 + i * 5, 450);
        for (int i = 0; i < 6; ++i) f.nose << QPointF(250, 300 + i * 10);
        for (int i = 0; i < 6; ++i) f.medianLine << QPointF(250, 200 + i * 40);
        return f;
    }
    int n;
};

// An editor of its own context, or of `shared` (which then outlives it), in
// a window of `window` points from the start.
struct EditorHost {
    explicit EditorHost(const QImage& received, kit::AppContext* shared = nullptr, QSize window = {390, 844});
    ~EditorHost();
    kit::AppContext ownContext;
    kit::AppContext& context;
    std::unique_ptr<kit::MainWindow> window;
    editor::EditViewController* editor = nullptr;
};

}  // namespace glint::test
