#pragma once
// The face tool ("Slim" in the tool strip): slim face, eyes, jawline, nose
// and lips reshape the picture with bump and pinch distortions centred on
// face landmarks; "Orignal" shows the picture the tool opened with. The
// landmarks are searched off the UI thread, one search at a time, so the
// detector's own state is never shared between two.
#include "editor/EditorTool.h"
#include "editor/FaceDetection.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <memory>

namespace glint::kit {
class Panel;
class RenderQueue;
}

namespace glint::editor {

class FloatSlider;

class FaceTool : public EditorTool {
    Q_OBJECT
public:
    // The items of the face strip.
    enum Item { FaceItemOriginal = 0, FaceItemFace, FaceItemEye, FaceItemJawline, FaceItemNose, FaceItemLips };

    explicit FaceTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Slim"), QStringLiteral("ic_face")}; }
    ~FaceTool() override;

    void build() override;
    // Snapshots the picture and searches its face; the panel comes up once
    // a face is found (an alert says when none is).
    bool open() override;
    // Keeps the reshaped picture as a history entry (nothing moved: none).
    void done() override;
    void cancel() override;
    bool isOpen() const override;
    QList<kit::Strip*> strips() const override { return {itemStrip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;
    void dropPendingWork() override;
    void closeForHistoryStep() override;

    // Item `index` of the strip: its slider comes once the landmarks of the
    // picture as it is now are found.
    void chooseItem(int index);
    // The sliders' actions; `radius` is in pixels of the distortion base.
    void faceSliderAction(double radius);
    void eyeSliderAction(double radius);
    void jawSliderAction(double radius);
    void noseSliderAction(double radius);
    void lipsSliderAction(double radius);

    // Replaces the face detector; a search under way keeps the one it
    // started with. Null: a detector that finds no face.
    void setFaceDetector(std::unique_ptr<FaceDetector> detector);
    // The queue the face search runs through.
    kit::RenderQueue* search() const { return search_; }

    kit::Panel* panel() const { return panel_; }
    kit::Strip* itemStrip() const { return itemStrip_; }
    FloatSlider* faceSlider() const { return faceSlider_; }
    FloatSlider* eyeSlider() const { return eyeSlider_; }
    FloatSlider* jawSlider() const { return jawSlider_; }
    FloatSlider* noseSlider() const { return noseSlider_; }
    FloatSlider* lipsSlider() const { return lipsSlider_; }

    // The item last chosen (the strip marks it).
    int item() const { return item_; }
    // The picture the tool opened with, full size.
    const QImage& snapshot() const { return snapshot_; }
    // The picture the distortions run on: the preview's picture, at the
    // screen's scale, so a landmark in preview points times the scale is a
    // pixel of it.
    const QImage& distortionBase() const { return distortionBase_; }
    // The pinch scale of the slim-face item (0.1 with a full contour).
    double slimScale() const { return slimScale_; }
    // The face contour in preview points.
    const QList<QPointF>& contourPoints() const { return contour_; }

private:
    void resetItems();
    void searchFace(const QImage& image, std::function<void(const FaceLandmarks&)> found);
    void showItem(int index, const FaceLandmarks& found);
    void convertLandmarks(const FaceLandmarks& found);
    void setupFaceSlider();
    void applyDistortion(const QList<QPointF>& centres, bool pinch, double scale, double radius);
    void close();

    kit::Panel* panel_ = nullptr;
    kit::Strip* itemStrip_ = nullptr;
    FloatSlider* faceSlider_ = nullptr;
    FloatSlider* eyeSlider_ = nullptr;
    FloatSlider* jawSlider_ = nullptr;
    FloatSlider* noseSlider_ = nullptr;
    FloatSlider* lipsSlider_ = nullptr;
    std::unique_ptr<kit::StripSource> source_;
    std::shared_ptr<FaceDetector> detector_;
    kit::RenderQueue* search_ = nullptr;

    int item_ = FaceItemFace;
    void releasePictures();

    QImage snapshot_;
    QImage distortionBase_;
    // What the preview showed when the tool opened: Done with the picture
    // still like this records nothing.
    QImage openingImage_;
    double slimScale_ = -0.2;
    QList<QPointF> contour_, leftEye_, rightEye_, nose_, lips_, median_;
};

}  // namespace glint::editor
