#pragma once
// The editor screen as its tools see it: the picture, the committed photo and
// its history, the sliding panels, the preview queue and the busy indicator.
// Tools reach nothing else of the screen.
#include "editor/DisplayProxy.h"

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <functional>

class QWidget;

namespace glint::kit {
class AppContext;
class ImageView;
class Panel;
class RenderQueue;
class ViewController;
}  // namespace glint::kit

namespace glint::editor {

// What the editor announces to its tools.
class EditorSignals : public QObject {
    Q_OBJECT
signals:
    // Controls floating over the picture (the blur slider) go out of sight.
    void floatingControlsPutAway();
    // The committed picture changed (commit, undo, redo).
    void workingImageChanged();
};

class ToolHost {
public:
    // How the screen stands while one tool's sliding panel is open: that
    // panel at 0 and in front, every other registered panel at its hidden
    // constant, the tool strip at `toolStrip`, and the picture behind every
    // panel or not.
    struct PanelLayout {
        double toolStrip = 0;
        bool pictureBehind = false;
    };

    virtual ~ToolHost() = default;

    // What the screens share (the chosen lookup, the services).
    virtual kit::AppContext& context() = 0;
    // The screen the tools build their panels and views on.
    virtual QWidget* screen() = 0;
    virtual EditorSignals& events() = 0;

    // ---- Picture -------------------------------------------------------------
    // The picture area and the view that shows the picture or a preview in it.
    virtual QWidget* pictureArea() = 0;
    virtual kit::ImageView* frontImageView() = 0;
    // The committed picture.
    virtual const QImage& committedImage() const = 0;
    // The picture area rendered at the screen's scale (null when it cannot be).
    virtual QImage pictureSnapshot() const = 0;
    // Shows the committed picture in the preview again.
    virtual void showWorkingImage() = 0;
    // Every tool's previews start again from the committed picture.
    virtual void restartPreviews() = 0;

    // ---- Commits ---------------------------------------------------------------
    // Records `image` (already on screen) as the new committed picture.
    virtual void commitImage(const QImage& image) = 0;
    // Renders `view` into the new committed picture and records it; `panels`
    // then runs with panel moves animated over half a second. A render that
    // yields no image changes nothing.
    virtual void commitView(QWidget* view, const std::function<void()>& panels) = 0;

    // ---- Panels ------------------------------------------------------------------
    // A tool's sliding panel: it rests at `hiddenConstant` while closed, and at
    // `parkedConstant` while the tool strip stands alone.
    virtual void registerPanel(kit::Panel* panel, double hiddenConstant, double parkedConstant) = 0;
    void registerPanel(kit::Panel* panel, double hiddenConstant) {
        registerPanel(panel, hiddenConstant, hiddenConstant);
    }
    virtual void showToolPanel(kit::Panel* panel, PanelLayout layout) = 0;
    // Closes every registered panel (the tool strip stays up).
    virtual void hideToolPanels() = 0;
    // The tool strip alone: every registered panel parked, the picture behind.
    virtual void showToolStripOnly() = 0;
    // The panel that holds the tool strip.
    virtual kit::Panel* toolStripPanel() = 0;
    // Runs `body` with panel moves animated over `seconds` (0: at once).
    virtual void animate(double seconds, const std::function<void()>& body) = 0;
    void animateForHalfSecond(const std::function<void()>& body) { animate(0.5, body); }
    // Floating controls go out of sight (a tool whose panel takes the screen).
    virtual void putAwayFloatingControls() = 0;
    // Shows `screen` over the editor.
    virtual void presentOver(kit::ViewController* screen) = 0;

    // ---- Background work ---------------------------------------------------------
    // The newest-wins queue the filter-tile and lookup previews render through.
    virtual kit::RenderQueue* renderQueue() = 0;
    // The committed picture at the size the picture area shows it, in device
    // pixels: previews and live tool renders work on it.
    virtual DisplayProxy previewProxy() = 0;
    // Starts making previewProxy() in the background for the picture area as
    // the panels now set lay it out (a tool calls it as its panel comes up).
    virtual void preparePreviewProxy() {}
    // Any picture at the picture area's size on screen.
    virtual DisplayProxy displayProxyOf(const QImage& image) const = 0;
    // The busy indicator: up now; up while the preview queue or a watched queue
    // has work; following `queue` too.
    virtual void showBusyIndicator() = 0;
    virtual void updateBusyIndicator() = 0;
    virtual void watchBusyQueue(kit::RenderQueue* queue) = 0;

    // The image drawn centred and aspect-fitted into `size` points.
    QImage aspectFitImage(const QImage& image, QSizeF size) const;
};

}  // namespace glint::editor
