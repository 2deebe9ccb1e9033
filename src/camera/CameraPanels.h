#pragma once
// The controls of the camera screen: the top bar (home, torch, layout,
// switch camera), the bottom tool area (the sub-tool row, the shutter, the
// panels' Back), and the three sliding panels with their strips (frames,
// glitter, filters).
//
// An open panel lies under the tool area's shutter row; only the shutter and
// Back take the mouse there, so every cell of a panel, caption included,
// takes clicks and the wheel.
#include "kit/AssetCatalog.h"

#include <QObject>
#include <QSize>

class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace glint::kit {
class AppContext;
class Panel;
}

namespace glint::camera {

class CameraFilterStrips;
class OverlayStrips;
class ShutterButton;

// Sub-tool tags: the buttons 20 to 24, their labels 60 to 64.
enum SubTool { kSubToolGallery = 20, kSubToolFrames = 21, kSubToolGlitter = 22, kSubToolFilters = 23,
               kSubToolLayouts = 24 };

// Panels: open at bottom 0, closed at -280; the shutter moves aside by 42
// (frames, glitter) or 48 (filters) and shrinks to 80 %.
inline constexpr double kPanelClosedConstant = -280;
inline constexpr double kPanelSeconds = 0.5;
inline constexpr double kPanelShutterScale = 0.8;
inline constexpr double kSubToolOpenOffset = 42;
inline constexpr int kTopBarHeight = 56;
double shutterOffsetForPanel(int tag);

class CameraPanels : public QObject {
    Q_OBJECT
public:
    // The views go into `screen`.
    CameraPanels(kit::AppContext& ctx, QWidget* screen);
    ~CameraPanels() override;

    CameraFilterStrips& filterStrips() const { return *filterStrips_; }
    OverlayStrips& overlayStrips() const { return *overlayStrips_; }
    ShutterButton* shutter() const { return shutter_; }
    QToolButton* layoutButton() const { return layoutButton_; }
    kit::Panel* panel(int tag) const;
    // How far up from the screen's bottom the controls reach at most: an
    // open panel, or the tool area.
    static int controlsReach();

    // Panel model values (set at once; the slide follows on screen).
    void open(int tag);  // 0: close
    int openPanelTag() const { return openPanel_; }
    double shutterOffset() const { return shutterOffset_; }
    double shutterScale() const;
    double subToolOffset() const { return subToolOffset_; }
    bool subToolsHidden() const { return subToolsHidden_; }

    void setTorchImage(const QString& name);
    QString torchImage() const;
    // Only shown with a second camera to switch to; not pressed again until
    // the new camera runs.
    void setSwitchShown(bool shown);
    void setSwitchEnabled(bool enabled);

    // Lays the controls out over a screen of `size` and stacks them over
    // everything below (the preview and its pages).
    void place(QSize size);
    void raise();
    void raiseTopBar();
    // Reads the strips again (every appearance; thumbnails stay cached).
    void reloadStrips();

signals:
    void homeClicked();
    void torchClicked();
    void layoutClicked();
    void switchClicked();
    void galleryClicked();
    void shutterClicked();

private:
    void buildTopBar(QWidget* screen);
    void buildToolArea(QWidget* screen);
    void buildPanels(kit::AppContext& ctx, QWidget* screen);
    void placeToolArea(double offset, double scale);
    void placeTopBar();
    void maskToolArea();

    QWidget* screen_;
    kit::AssetCatalog assets_;
    QWidget* topBar_ = nullptr;
    QToolButton* homeButton_ = nullptr;
    QToolButton* torchButton_ = nullptr;
    QToolButton* layoutButton_ = nullptr;
    QToolButton* switchButton_ = nullptr;
    // The shade under the controls: a widget of its own that takes no mouse,
    // so masking the tool area over an open panel never clips it.
    QWidget* toolShade_ = nullptr;
    QWidget* toolArea_ = nullptr;
    QWidget* subTools_ = nullptr;
    ShutterButton* shutter_ = nullptr;
    QPushButton* panelBack_ = nullptr;
    kit::Panel* framePanel_ = nullptr;
    kit::Panel* glitterPanel_ = nullptr;
    kit::Panel* filterPanel_ = nullptr;
    CameraFilterStrips* filterStrips_ = nullptr;
    OverlayStrips* overlayStrips_ = nullptr;
    QVariantAnimation* toolSlide_ = nullptr;

    int openPanel_ = 0;  // tag of the open panel, 0: none
    double shutterOffset_ = 0;
    double subToolOffset_ = 0;
    bool subToolsHidden_ = false;
};

}  // namespace glint::camera
