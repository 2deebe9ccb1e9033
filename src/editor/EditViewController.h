#pragma once
// The photo editor screen. It receives one photo in `receivedImage`, scales
// it once into the committed working image, shows it in the picture area and
// offers the tools of the tool strip, each with a panel that slides up from
// the bottom. Every commit goes into a history of whole images with undo and
// redo; Save hands a snapshot of the picture to the share screen. The tools
// see the screen through ToolHost.
#include "editor/EditorTool.h"
#include "editor/PhotoDocument.h"
#include "editor/ToolHost.h"
#include "kit/Panel.h"
#include "kit/Strip.h"
#include "kit/ViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QPushButton;
class QToolButton;

namespace glint::kit {
class AppContext;
class ImageView;
class RenderQueue;
}  // namespace glint::kit

namespace glint::editor {

class BusyIndicator;
class ToolStripSource;

class EditViewController : public kit::ViewController, public ToolHost {
    Q_OBJECT
public:
    explicit EditViewController(kit::AppContext& context, QWidget* parent = nullptr);
    ~EditViewController() override;

    // The photo to edit; written by the presenter before the screen loads.
    // An empty or zero-size image is refused (the screen then closes itself
    // with an alert instead of opening).
    QImage receivedImage() const { return receivedImage_; }
    void setReceivedImage(const QImage& image);
    // True when the screen was loaded without a usable photo.
    bool refusedImage() const { return refused_; }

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
    // Which tool is open, if any (the tool strip alone: -1); of tools open
    // together, the one opened last.
    int openTool() const;
    // A tap on the tool strip: opens the tool at `index` (others: nothing).
    void selectEditTool(int index);
    template <class T>
    void selectEditTool() {
        selectEditTool(toolIndex<T>());
    }
    void didSelectItem(kit::Strip* strip, kit::StripIndex index);
    // Escape: cancels the open tool; false when none was open.
    bool cancelOpenTool();

    // ---- Screen frame ----------------------------------------------------
    QWidget* topView() const { return topView_; }
    kit::Strip* toolStrip() const { return toolStrip_; }
    double toolStripBottomConstant() const;
    QList<kit::Strip*> allStrips() const;
    QWidget* busyIndicator() const;
    // The committed picture and its history.
    PhotoDocument* document() { return &document_; }

    // ---- Top bar -------------------------------------------------------------
    void undo();
    void redo();
    void cancel();
    // Shows the share screen with the picture once the newest preview has
    // landed (what was last tapped is what is shared).
    void save();

    // ---- ToolHost --------------------------------------------------------------
    kit::AppContext& context() override { return context_; }
    QWidget* screen() override { return this; }
    EditorSignals& events() override { return events_; }
    QWidget* pictureArea() override { return pictureArea_; }
    kit::ImageView* frontImageView() override { return frontImageView_; }
    const QImage& committedImage() const override { return document_.current(); }
    QImage pictureSnapshot() const override;
    void showWorkingImage() override;
    void restartPreviews() override;
    void commitImage(const QImage& image) override;
    void commitView(QWidget* view, const std::function<void()>& panels) override;
    using ToolHost::registerPanel;
    void registerPanel(kit::Panel* panel, double hiddenConstant, double parkedConstant) override;
    void showToolPanel(kit::Panel* panel, PanelLayout layout) override;
    void hideToolPanels() override;
    void showToolStripOnly() override;
    kit::Panel* toolStripPanel() override { return toolStripPanel_; }
    void animate(double seconds, const std::function<void()>& body) override;
    void putAwayFloatingControls() override { emit events_.floatingControlsPutAway(); }
    void presentOver(kit::ViewController* screen) override;
    kit::RenderQueue* renderQueue() override { return renderQueue_; }
    DisplayProxy previewProxy() override;
    void preparePreviewProxy() override;
    // Whether previewProxy() takes a reduced copy made or being made.
    bool previewProxyHeld() const;
    DisplayProxy displayProxyOf(const QImage& image) const override;
    void showBusyIndicator() override;
    void updateBusyIndicator() override;
    void watchBusyQueue(kit::RenderQueue* queue) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitStripsToWindow();
    double openPanelTop() const;
    void buildViews();
    void buildTopBar();
    void buildToolStrip();
    void layoutFixedViews();
    void setupEditor();
    void installShortcuts();
    void scheduleContainerFit();
    void fitContainer();
    // Where the picture area goes for the window and the panels' places as
    // they are set (a sliding panel counts at the end of its slide).
    QRect pictureFitRect() const;
    void placePanels(kit::Panel* open, double toolStrip, bool parked, bool pictureBehind);
    void runHistoryStep(bool undo);
    // The scale a commit captures the picture area at, and the pixels the
    // committed picture then has (of a picture of `picture` pixels), for
    // the picture area as it is or at `area` points.
    double commitScale() const;
    double commitScale(QSizeF area) const;
    QSize keptPixelSize(QSize picture) const;
    QSize keptPixelSize(QSize picture, QSizeF area) const;

    kit::AppContext& context_;
    EditorSignals events_;
    QImage receivedImage_;
    bool refused_ = false;
    bool sharing_ = false;
    PhotoDocument document_;

    QWidget* pictureArea_ = nullptr;
    kit::ImageView* frontImageView_ = nullptr;
    QWidget* topView_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QToolButton* undoButton_ = nullptr;
    QToolButton* redoButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    kit::Panel* toolStripPanel_ = nullptr;
    kit::Strip* toolStrip_ = nullptr;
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
    double animationSeconds_ = 0;
    bool fitScheduled_ = false;
    // The window's size when the photo opened: the kept picture's pixels
    // follow it, so a later resize never changes what the document saves.
    QSizeF openedWindow_;
    DisplayProxyCache previewProxy_;
};

}  // namespace glint::editor
