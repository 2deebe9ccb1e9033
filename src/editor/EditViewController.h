#pragma once
// The photo editor screen. It receives one photo in `receivedImage`, scales
// it once into the committed working image, shows it in the picture area and
// offers ten tools from the tool strip, each with a panel that slides up from
// the bottom. Every commit goes into a history of whole images with undo and
// redo; Save hands a snapshot of the picture to the share screen.
#include "editor/BusyIndicator.h"
#include "editor/DisplayProxy.h"
#include "editor/EditorTool.h"
#include "editor/PhotoDocument.h"
#include "kit/Panel.h"
#include "kit/Strip.h"
#include "kit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace glint::kit {
class AnimatedImageView;
class RenderQueue;
class ImageView;
}

namespace glint::editor {

class FloatSlider;
class ToolStripSource;


class EditViewController : public kit::ViewController {
    Q_OBJECT
public:
    // How the screen stands while one tool's sliding panel is open: that
    // panel at 0 and in front, every other registered panel at its hidden
    // constant, the tool strip at `toolStrip`, and the picture behind every
    // panel or not. Each tool keeps its own.
    struct PanelLayout {
        double toolStrip = 0;
        bool pictureBehind = false;
    };

    // ---- Tools -------------------------------------------------------------
    // The tools in tool-strip order.
    const std::vector<EditorTool*>& tools() const { return tools_; }
    EditorTool* toolAt(int index) const;
    // The registered tool of type T.
    template <class T>
    T* tool() const {
        for (EditorTool* t : tools_)
            if (auto* found = qobject_cast<T*>(t)) return found;
        return nullptr;
    }
    // The tool-strip position of the tool of exactly this type (-1: none).
    int toolIndex(const QMetaObject& type) const;
    template <class T>
    int toolIndex() const {
        return toolIndex(T::staticMetaObject);
    }

    explicit EditViewController(QWidget* parent = nullptr);
    ~EditViewController() override;

    // The photo to edit; written by the presenter before the screen loads.
    // An empty or zero-size image is refused (the screen then closes itself
    // with an alert instead of opening).
    QImage receivedImage() const { return receivedImage_; }
    void setReceivedImage(const QImage& image);
    // True when the screen was loaded without a usable photo.
    bool refusedImage() const { return refused_; }

    // ---- Picture ---------------------------------------------------------
    QWidget* ContainerView() const { return containerView_; }
    kit::ImageView* frontImageView() const { return frontImageView_; }
    kit::ImageView* backUpimageView() const { return backUpimageView_; }
    const QImage& backUpImage() const { return document_.current(); }

    // ---- Screen frame ----------------------------------------------------
    QWidget* topView() const { return topView_; }
    QWidget* undoredoView() const { return undoredoView_; }
    kit::Panel* btnView() const { return btnView_; }

    // ---- Panels (each pinned by its bottom constant) ----------------------
    double btnviewBottomConst() const { return btnView_->bottomConstant(); }

    // ---- Strips ----------------------------------------------------------
    kit::Strip* btnCollection() const { return btnCollection_; }
    QList<kit::Strip*> allStrips() const;

    // Controls floating over the picture (the blur slider) go out of sight:
    // a tool whose panel takes the screen asks for it as it opens.
    void putAwayFloatingControls() { emit floatingControlsPutAway(); }
    QWidget* busyIndicator() const;
    // Puts the busy indicator up at the screen's centre.
    void showBusyIndicator();
    // Keeps the busy indicator up while the preview queue or a watched
    // queue has work, and puts it away once all are idle.
    void updateBusyIndicator();
    // The busy indicator also follows `queue` (a tool's own work queue).
    void watchBusyQueue(kit::RenderQueue* queue);

    // ---- History -----------------------------------------------------------
    // The committed picture and its history.
    PhotoDocument* document() { return &document_; }

    // ---- Tool state --------------------------------------------------------

    // Which tool is open, if any (the tool strip alone: -1); of tools open
    // together, the one opened last.
    int openTool() const;

    // The newest-wins queue the filter-tile and lookup previews render
    // through: both tools draw into the picture views, so a tap on either
    // supersedes an older one of the other. Save waits for it, the busy
    // indicator follows it, and it is dropped before any tool opens.
    kit::RenderQueue* renderQueue() const { return renderQueue_; }

    // ---- Shared operations -------------------------------------------------
    // Shows the committed working image in the preview again.
    void showWorkingImage();
    // Every tool's previews start again from the committed picture.
    void restartPreviews();
    // The committed picture at the size the picture area shows it, in device
    // pixels: previews and live tool renders work on it.
    DisplayProxy previewProxy();
    // Any picture at the picture area's size on screen.
    DisplayProxy displayProxyOf(const QImage& image) const;
    // The image drawn centred and aspect-fitted into `size` points.
    QImage aspectFitImage(const QImage& image, QSizeF size) const;
    // The picture area rendered at the screen's scale (null when it cannot be).
    QImage containerSnapshot() const;
    // Renders `view` into the new committed image and records it; `panels`
    // then runs inside a 0.5-second animation. A render that yields no image
    // changes nothing.
    void commitContainerView(QWidget* view, const std::function<void(EditViewController*)>& panels);
    // Records `image` (already on screen) as the new committed image.
    void commitImage(const QImage& image);
    // Fits the picture area to the working image's aspect ratio now (it also
    // happens by itself after every layout change).
    void fitContainer();

    // ---- Panels --------------------------------------------------------------
    // A tool's sliding panel, placed by the layouts: it rests at
    // `hiddenConstant` while closed, and at `parkedConstant` while the tool
    // strip stands alone.
    void registerPanel(kit::Panel* panel, double hiddenConstant, double parkedConstant);
    void registerPanel(kit::Panel* panel, double hiddenConstant) {
        registerPanel(panel, hiddenConstant, hiddenConstant);
    }
    // Opens a registered panel with its tool's layout.
    void showToolPanel(kit::Panel* panel, PanelLayout layout);
    // Closes every registered panel (the tool strip stays up).
    void hideToolPanels();
    // The tool strip alone: every registered panel parked, the picture
    // behind them (after a crop, a history step, with the blur slider).
    void showToolStripOnly();
    // Runs `body` with panel moves animated over 0.5 seconds.
    void animateForHalfSecond(const std::function<void(EditViewController*)>& body);
    // Runs `body` with panel moves animated over `seconds` (0: at once).
    void animate(double seconds, const std::function<void(EditViewController*)>& body);

    // ---- Tool strip and the strips' taps -----------------------------------
    // A tap on the tool strip: opens the tool at `index` (others: nothing).
    void selectEditTool(int index);
    template <class T>
    void selectEditTool() {
        selectEditTool(toolIndex<T>());
    }
    void didSelectItem(kit::Strip* strip, kit::StripIndex index);

    // ---- Top bar -------------------------------------------------------------
    void undoBtn();
    void redoBtn();
    void cancelBtn();
    void saveBtn();
    void presentShareScreen();


    // Escape: cancels the open tool; false when none was open.
    bool cancelOpenTool();

signals:
    // Floating controls go out of sight (putAwayFloatingControls).
    void floatingControlsPutAway();
    // The working image changed (commit, undo, redo, a tool's keep).
    void workingImageChanged();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildViews();
    void buildTopBar();
    void buildPanels();
    void buildStrips();
    void layoutFixedViews();
    void setupEditor();
    void installShortcuts();
    void scheduleContainerFit();
    void setPanel(kit::Panel* panel, double constant);
    void placePanels(kit::Panel* open, double toolStrip, bool parked, bool pictureBehind);
    void runHistoryStep(bool undo);
    void closeNonAnimatedPanelBeforeHistoryStep();


    QImage receivedImage_;
    bool refused_ = false;
    PhotoDocument document_;

    // Views.
    QWidget* containerView_ = nullptr;
    kit::ImageView* frontImageView_ = nullptr;
    kit::ImageView* backUpimageView_ = nullptr;
    QWidget* topView_ = nullptr;
    QWidget* undoredoView_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    QToolButton* redoButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    kit::Panel* btnView_ = nullptr;
    kit::Strip* btnCollection_ = nullptr;
    QPointer<BusyIndicator> activityView_;
    std::unique_ptr<ToolStripSource> toolStripSource_;
    std::vector<EditorTool*> tools_;
    kit::RenderQueue* renderQueue_ = nullptr;
    QList<QPointer<kit::RenderQueue>> busyQueues_;
    struct RegisteredPanel {
        kit::Panel* panel;
        double hiddenConstant;
        double parkedConstant;
    };
    std::vector<RegisteredPanel> panels_;
    // The tools in the order they were last opened through the tool strip.
    std::vector<EditorTool*> opened_;

    // Tool state.

    double animationSeconds_ = 0;
    bool fitScheduled_ = false;
    DisplayProxyCache previewProxy_;
};

}  // namespace glint::editor
