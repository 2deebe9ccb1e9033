#pragma once
// Applies a layout to the camera screen's views: sizes and centres the
// preview, puts the dimmed cover with its hole over it, builds the collage
// track in the middle of the screen, moves the filter title, shows the
// layout's icon on the layout button, stores the choice, and hides the
// change under a short blur. The collage in progress is the shot list it is
// given (the shot controller's): a layout change starts it afresh, and the
// track and the cover follow what the list reports.
#include "camera/Collage.h"
#include "camera/LayoutViews.h"
#include "kit/AssetCatalog.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace glint::camera {

class LayoutStage : public QObject {
    Q_OBJECT
public:
    // `root` is the screen's view; `preview` the live preview, a child of
    // root (or of a child of root placed at root's origin). The cover goes
    // into `coverHost` when given (a view over the preview), else into the
    // preview.
    // `shots` tells how many shots the track shows taken (the shot list's
    // count, or all of them while a result shows).
    LayoutStage(QWidget* root, QWidget* preview, CollageSession& session, std::function<int()> shotsShown,
                QObject* parent = nullptr, QWidget* coverHost = nullptr);

    // When the screen places the preview, the overlay and the title itself
    // (and blurs its own changes), the stage keeps to the cover, the track,
    // the layout button and the stored choice.
    void setPlacesPreview(bool places);
    ~LayoutStage() override;

    // Optional views the layout moves along.
    void setTitleLabel(QLabel* label);           // the filter title
    // Shows the layout's icon, from `assets`.
    void setLayoutButton(QAbstractButton* button, kit::AssetCatalog assets);

    // The layout change (the shot list is started afresh by its owner):
    // reshapes everything, stores the choice and blurs the preview for 0.3 s. An invalid number applies the
    // default layout.
    void apply(int layout);
    // Re-lays the current layout out (done by itself when the root resizes).
    void relayout();

    const LayoutGeometry& geometry() const { return geometry_; }
    int layout() const { return geometry_.layout; }
    // The crop in preview coordinates, and its height over width.
    QRectF crop() const { return geometry_.crop; }
    double aspectRatio() const { return geometry_.ratio; }
    bool isCollage() const { return geometry_.isCollage; }
    // The cover now on the preview (layout 23 changes it after its first shot).
    CoverKind currentCover() const { return cover_ ? cover_->cover() : CoverKind::None; }

    // The shot list changed: the track and an inset layout's cover follow.
    void showShots();

    LayoutCover* cover() const { return cover_; }
    CollageTrack* track() const { return track_; }
    bool isBlurShown() const { return blur_ && blur_->isVisible(); }

signals:
    void layoutApplied(int layout);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LayoutGeometry geometryFor(int layout) const;
    void placeViews();
    void showBlur();

    QPointer<QWidget> root_;
    QPointer<QWidget> preview_;
    QPointer<QWidget> coverHost_;
    bool placesPreview_ = true;
    bool blurs_ = true;
    QPointer<QLabel> title_;
    QPointer<QAbstractButton> button_;
    std::optional<kit::AssetCatalog> buttonAssets_;
    QPointer<LayoutCover> cover_;
    QPointer<CollageTrack> track_;
    QPointer<QLabel> blur_;
    QTimer blurTimer_;
    LayoutGeometry geometry_;
    CollageSession& session_;
    std::function<int()> shotsShown_;
};

}  // namespace glint::camera
