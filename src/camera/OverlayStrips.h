#pragma once
// The camera's glitter and frame strips: 20 glitter pictures and 35 frames,
// each strip led by "None". A choice lays its overlay over the preview and
// becomes the overlay of the next stills (isOverlay(), frameName()). Only
// one overlay is active; the selection border marks it in its own strip.
#include "kit/AssetCatalog.h"
#include "kit/Strip.h"

#include <QObject>
#include <QPointer>

namespace glint::kit { class AppContext; }

namespace glint::camera {

class CameraThumbnails;

enum class OverlayKind { Glitter, Frame };

// Titles and asset names by row (row 0 is "None", no overlay).
QString overlayTitle(OverlayKind kind, int row);        // "GL01", "FM35", "None"
QString overlayThumbnailName(OverlayKind kind, int row);  // "glthumb3", "pre_bframe12", "none"
QString overlayImageName(OverlayKind kind, int row);     // "glitter3", "bframe12", "" for row 0
int overlayRowCount(OverlayKind kind);                   // 21, 36

class OverlayStrips : public QObject {
    Q_OBJECT
public:
    explicit OverlayStrips(kit::AppContext& ctx, QObject* parent = nullptr);
    ~OverlayStrips() override;

    // The strips; put each into its panel (the panel then owns the widget).
    kit::Strip* glitterStrip() const { return glitter_; }
    kit::Strip* frameStrip() const { return frame_; }

    void choose(OverlayKind kind, int row);

    bool isOverlay() const { return isOverlay_; }
    // The overlay last chosen ("glitter3", "bframe12"); kept when "None" is
    // chosen, empty before the first choice.
    QString frameName() const { return frameName_; }
    // The row whose border is drawn in a strip, -1 for none.
    int markedRow(OverlayKind kind) const;

signals:
    // The overlay to show over the preview (the asset name), or none.
    void overlayChanged(bool shown, const QString& name);

private:
    class Source;
    Source* glitterSource_;
    Source* frameSource_;
    QPointer<kit::Strip> glitter_;
    QPointer<kit::Strip> frame_;
    CameraThumbnails& thumbnails_;
    kit::AssetCatalog assets_;
    bool isOverlay_ = false;
    QString frameName_;
    OverlayKind markedKind_ = OverlayKind::Glitter;
    int markedRow_ = -1;
};

}  // namespace glint::camera

Q_DECLARE_METATYPE(glint::camera::OverlayKind)
