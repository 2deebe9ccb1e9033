// The face tool: its panel, item strip and five sliders, the face search off
// the UI thread, the distortions and the commit.
//
// Geometry. The distortions run on the distortion base, the picture as the
// preview shows it (aspect-fitted to the preview at the screen's scale), so
// a landmark in preview coordinates times the screen scale is a pixel of it.
// Radii are the sliders' values, in pixels of that picture.
#include "editor/FaceTool.h"
#include "editor/ToolHost.h"
#include "kit/AppContext.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "editor/ToolPanelParts.h"
#include "fx/filters/FilterKinds.h"
#include "imaging/EditorTables.h"
#include "kit/Alert.h"
#include "kit/AssetCatalog.h"
#include "kit/ImageView.h"
#include "kit/Panel.h"
#include "kit/RenderQueue.h"
#include "kit/Screen.h"

#include <QHBoxLayout>
#include <QLineF>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

namespace glint::editor {
namespace {

struct Distortion {
    bool pinch;
    QPointF centre;  // pixels
    double scale;
};

// Runs the distortions one after another on `base`, each with `radius`;
// a null image when one of them fails.
QImage distort(const QImage& base, const QList<Distortion>& steps, double radius) {
    QImage out = base;
    for (const Distortion& d : steps) {
        auto kind = fx::makeFilterKind(d.pinch ? fx::FilterKindId::PinchDistortion : fx::FilterKindId::BumpDistortion);
        if (!kind) return {};
        kind->setVector(QStringLiteral("center"), {d.centre.x(), d.centre.y()});
        kind->setScalar(QStringLiteral("radius"), std::max(0.0, radius));
        kind->setScalar(QStringLiteral("scale"), d.scale);
        out = kind->apply(out);
        if (out.isNull()) return {};
    }
    return out;
}

bool has(const QList<QPointF>& points, int index) { return index >= 0 && index < points.size(); }

// The face strip: icon and title, the chosen item in the accent.
class ItemSource : public kit::StripSource {
public:
    explicit ItemSource(const FaceTool* tool) : tool_(tool) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(imaging::faceToolIcons().size()); }
    QSizeF itemSize(kit::StripIndex) const override { return {80, 88}; }
    QMarginsF sectionInsets(int) const override { return QMarginsF(5, 0, 5, 0); }
    kit::StripCell cell(kit::StripIndex index) const override {
        kit::StripCell c;
        const int i = index.item;
        const bool sel = i == tool_->item();
        c.layout = kit::StripCell::Layout::IconAndTitle;
        c.image = tool_->assets().image(
            sel ? imaging::tableItem(imaging::faceToolSelectedIcons(), tool_->item(), "faceToolSelectedIcons")
                : imaging::tableItem(imaging::faceToolIcons(), i, "faceToolIcons"));
        c.iconTint = sel ? theme::faceSelected() : theme::secondaryText();
        c.iconSize = 36;
        c.title = imaging::tableItem(imaging::faceToolTitles(), i, "faceToolTitles");
        c.titleColor = sel ? theme::faceSelected() : theme::secondaryText();
        c.titlePointSize = 10.5;
        return c;
    }

private:
    const FaceTool* tool_;
};

}  // namespace

FaceTool::FaceTool(ToolHost* host)
    : EditorTool(host), detector_(host->context().service<FaceDetection>().makeDetector()), search_(new kit::RenderQueue(this)) {
    // The busy indicator shows while a face is searched.
    host_->watchBusyQueue(search_);
    // A new committed picture makes a search under way stale.
    connect(&host_->events(), &EditorSignals::workingImageChanged, search_, &kit::RenderQueue::cancel);
}

FaceTool::~FaceTool() {
    search_->cancel();
    if (itemStrip_) itemStrip_->setSource(nullptr);
}

void FaceTool::build() {
    panel_ = new kit::Panel(host_->screen(), 236, -900);
    panel_->setObjectName("slimView");
    panel_->setSurface(theme::surface(), theme::kPanelCornerRadius);
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(0, 4, 0, 12);
    v->setSpacing(4);
    QToolButton* cancelButton = nullptr;
    QToolButton* doneButton = nullptr;
    v->addLayout(headerRow(panel_, tr("Face"), &cancelButton, &doneButton, "face"));
    connect(cancelButton, &QToolButton::clicked, this, [this] { cancel(); });
    connect(doneButton, &QToolButton::clicked, this, [this] { done(); });
    auto* sliders = new QWidget(panel_);
    sliders->setObjectName("slimSliders");
    sliders->setFixedHeight(32);
    auto* row = new QHBoxLayout(sliders);
    row->setContentsMargins(24, 0, 24, 0);
    faceSlider_ = makeSlider(sliders, "faceSlider");
    eyeSlider_ = makeSlider(sliders, "eyeSlider");
    jawSlider_ = makeSlider(sliders, "jawSlider");
    noseSlider_ = makeSlider(sliders, "noseSlider");
    lipsSlider_ = makeSlider(sliders, "lipsSlider");
    for (auto* s : {faceSlider_, eyeSlider_, jawSlider_, noseSlider_, lipsSlider_}) {
        row->addWidget(s);
        s->hide();
    }
    connect(faceSlider_, &FloatSlider::floatValueChanged, this, [this](double r) { faceSliderAction(r); });
    connect(eyeSlider_, &FloatSlider::floatValueChanged, this, [this](double r) { eyeSliderAction(r); });
    connect(jawSlider_, &FloatSlider::floatValueChanged, this, [this](double r) { jawSliderAction(r); });
    connect(noseSlider_, &FloatSlider::floatValueChanged, this, [this](double r) { noseSliderAction(r); });
    connect(lipsSlider_, &FloatSlider::floatValueChanged, this, [this](double r) { lipsSliderAction(r); });
    v->addWidget(sliders);
    itemStrip_ = makeStrip(panel_, "faceCollectionView", 96);
    v->addWidget(itemStrip_);
    v->addStretch(1);
    source_ = std::make_unique<ItemSource>(this);
    itemStrip_->setSource(source_.get());
}

bool FaceTool::isOpen() const { return panel_->bottomConstant() == 0; }

void FaceTool::setFaceDetector(std::unique_ptr<FaceDetector> detector) {
    detector_ = detector ? std::shared_ptr<FaceDetector>(std::move(detector)) : std::make_shared<NoFaceDetector>();
}

void FaceTool::searchFace(const QImage& image, std::function<void(const FaceLandmarks&)> found) {
    search_->submit([detector = detector_, image] { return detector->detectFaceLandmarks(image); },
                    [found = std::move(found)](const FaceLandmarks& f) { found(f); });
    host_->updateBusyIndicator();
}

void FaceTool::dropPendingWork() { search_->cancel(); }

void FaceTool::resetItems() {
    search_->cancel();
    contour_.clear();
    leftEye_.clear();
    rightEye_.clear();
    nose_.clear();
    lips_.clear();
    median_.clear();
    for (auto* s : {faceSlider_, eyeSlider_, jawSlider_, noseSlider_, lipsSlider_}) s->hide();
}

bool FaceTool::open() {
    kit::ImageView* preview = host_->frontImageView();
    itemStrip_->reloadData();
    resetItems();
    const QImage snapshot = host_->pictureSnapshot();
    if (snapshot.isNull()) return false;  // no picture: the tool stays closed
    snapshot_ = snapshot;
    preview->setImage(host_->aspectFitImage(snapshot_, QSizeF(preview->size())));
    distortionBase_ = preview->image();
    openingImage_ = distortionBase_;
    // The landmark model is read by the first search, off the UI thread;
    // whether it could be read is known once the search is back.
    searchFace(distortionBase_, [this](const FaceLandmarks& found) {
        if (!found.hasFace()) {
            if (const QString why = detector_->unavailableReason(); !why.isEmpty()) {
                kit::showAlert(host_->screen(), tr("Alert"), tr("Face detection is unavailable: %1").arg(why));
                host_->frontImageView()->setImage(host_->committedImage());
                return;
            }
            kit::showAlert(host_->screen(), tr("Alert"), tr("No Face Found"),
                           {{tr("OK"), kit::AlertAction::Style::Default, [] {
                                 std::puts("Ok button tapped");
                                 std::fflush(stdout);
                             }}});
            return;
        }
        host_->toolStripPanel()->hide();
        panel_->raise();
        panel_->setBottomConstant(0);
        faceSlider_->show();
        convertLandmarks(found);
        setupFaceSlider();
    });
    return true;
}

void FaceTool::close() {
    search_->cancel();
    host_->toolStripPanel()->show();
    panel_->setBottomConstant(-900);
    item_ = FaceItemFace;
}

void FaceTool::cancel() {
    close();
    host_->frontImageView()->setImage(snapshot_);
    releasePictures();
}

void FaceTool::releasePictures() {
    // The pictures opened on are on screen or in the history now (or were
    // put back there on Cancel).
    snapshot_ = QImage();
    distortionBase_ = QImage();
    openingImage_ = QImage();
}

void FaceTool::done() {
    close();
    kit::ImageView* preview = host_->frontImageView();
    // Nothing moved: no history step.
    if (preview->hasImage() && !samePicture(preview->image(), openingImage_)) {
        host_->commitImage(preview->image());
        host_->showWorkingImage();
        host_->restartPreviews();
    }
    releasePictures();
}

void FaceTool::closeForHistoryStep() {
    // A search under way (the panel not up yet) is stale as well.
    if (isOpen())
        cancel();
    else
        search_->cancel();
}

void FaceTool::convertLandmarks(const FaceLandmarks& found) {
    const kit::ImageView* preview = host_->frontImageView();
    const auto convert = [preview](const QList<QPointF>& in, QList<QPointF>& out) {
        for (const QPointF& p : in) out.append(preview->viewPointForImagePoint(p));
    };
    convert(found.faceContour, contour_);
    convert(found.leftPupil, leftEye_);
    convert(found.rightPupil, rightEye_);
    convert(found.outerLips, lips_);
    convert(found.nose, nose_);
    convert(found.medianLine, median_);
}

void FaceTool::setupFaceSlider() {
    // One face with a full contour: the slider reaches across the cheeks.
    const bool fullContour = contour_.size() == 17;
    faceSlider_->setMinimumValue(0);
    faceSlider_->setMaximumValue(fullContour ? QLineF(contour_[3], contour_[14]).length() : 10);
    faceSlider_->setFloatValue(0);
    slimScale_ = fullContour ? 0.1 : 0;
    // The slimming is centred on the nose tip: without it the slider rests.
    faceSlider_->setEnabled(has(median_, 3));
}

void FaceTool::selectItem(kit::Strip*, kit::StripIndex index) { chooseItem(index.item); }

void FaceTool::chooseItem(int index) {
    if (index < FaceItemOriginal || index > FaceItemLips) return;
    kit::ImageView* preview = host_->frontImageView();
    item_ = index;
    resetItems();
    if (index == FaceItemOriginal) {
        preview->setImage(snapshot_);
        itemStrip_->reloadData();
        return;
    }

    // The items build on one another: start from the picture as it is now.
    const QImage snapshot = host_->pictureSnapshot();
    if (!snapshot.isNull()) {
        preview->setImage(host_->aspectFitImage(snapshot, QSizeF(preview->size())));
        // The base of the distortions is the picture the landmarks are found
        // on, so landmark pixels and base pixels always agree.
        distortionBase_ = preview->image();
    }
    // The item's slider comes once the landmarks of that picture are found.
    searchFace(distortionBase_, [this, index](const FaceLandmarks& found) { showItem(index, found); });
    itemStrip_->reloadData();
}

void FaceTool::showItem(int index, const FaceLandmarks& found) {
    convertLandmarks(found);

    FloatSlider* slider = nullptr;
    double maximum = 0;
    bool usable = true;
    switch (index) {
    case FaceItemFace:
        setupFaceSlider();
        slider = faceSlider_;
        maximum = faceSlider_->maximumValue();
        usable = has(median_, 3);
        break;
    case FaceItemEye:
        slider = eyeSlider_;
        maximum = 40;
        usable = has(leftEye_, 0) && has(rightEye_, 0);
        break;
    case FaceItemJawline:
        slider = jawSlider_;
        usable = has(contour_, 14);
        if (usable) maximum = QLineF(contour_[0], contour_[14]).length() + 20;
        break;
    case FaceItemNose:
        slider = noseSlider_;
        usable = has(nose_, 4) && has(median_, 3);
        if (usable) maximum = QLineF(nose_[2], nose_[4]).length() * 3.5;
        break;
    case FaceItemLips:
        slider = lipsSlider_;
        usable = has(lips_, 13);
        if (usable) maximum = QLineF(lips_[3], lips_[10]).length() * 1.3;
        break;
    default: break;
    }
    if (slider) {
        // Without the landmarks the item needs, its slider stays at 0 and
        // does nothing.
        slider->setMinimumValue(0);
        slider->setMaximumValue(usable ? maximum : 0);
        slider->setFloatValue(0);
        slider->setEnabled(usable);
        slider->show();
    }
    itemStrip_->reloadData();
}

void FaceTool::applyDistortion(const QList<QPointF>& centres, bool pinch, double scale, double radius) {
    if (distortionBase_.isNull() || centres.isEmpty()) return;
    QList<Distortion> steps;
    for (const QPointF& c : centres) steps.append({pinch, c, scale});
    const QImage result = distort(distortionBase_, steps, radius);
    if (result.isNull()) return;  // the preview stays as it was
    host_->frontImageView()->setImage(result);
}

void FaceTool::faceSliderAction(double radius) {
    if (!has(median_, 3)) return;
    const double s = kit::screenMetrics().scale;
    applyDistortion({median_[3] * s}, true, slimScale_, radius);
}

void FaceTool::eyeSliderAction(double radius) {
    if (!has(leftEye_, 0) || !has(rightEye_, 0)) return;
    const double s = kit::screenMetrics().scale;
    applyDistortion({leftEye_[0] * s, rightEye_[0] * s}, false, 0.4, radius);
}

void FaceTool::jawSliderAction(double radius) {
    if (!has(contour_, 8)) return;
    const double s = kit::screenMetrics().scale;
    // Centred 15 pixels above the chin point, inside the jaw.
    const QPointF chin = contour_[8] * s;
    applyDistortion({QPointF(chin.x(), chin.y() - 15)}, false, -0.2, radius);
}

void FaceTool::noseSliderAction(double radius) {
    if (!has(median_, 3)) return;
    const double s = kit::screenMetrics().scale;
    applyDistortion({median_[3] * s}, false, 0.3, radius);
}

void FaceTool::lipsSliderAction(double radius) {
    if (!has(lips_, 13)) return;
    const double s = kit::screenMetrics().scale;
    QList<QPointF> centres;
    for (int i : {7, 8, 9, 10, 11, 12, 13, 0, 1, 2, 3, 4, 5, 6}) centres.append(lips_[i] * s);
    applyDistortion(centres, false, 0.3, radius);
}

}  // namespace glint::editor
