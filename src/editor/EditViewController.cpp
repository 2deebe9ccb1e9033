#include "editor/EditViewController.h"
#include "editor/BusyIndicator.h"
#include "editor/EditorGeometry.h"
#include "editor/EditorStrips.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "editor/ToolPanelParts.h"
#include "kit/Alert.h"
#include "kit/ImageContext.h"
#include "kit/ImageView.h"
#include "kit/RenderQueue.h"
#include "kit/AppContext.h"
#include "kit/Panel.h"
#include "kit/Screen.h"
#include "kit/Snapshot.h"

#include <algorithm>
#include <cmath>
#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>

namespace glint::editor {

EditViewController::EditViewController(kit::AppContext& context, QWidget* parent)
    : kit::ViewController(parent), context_(context) {
    setObjectName("EditViewController");
    renderQueue_ = new kit::RenderQueue(this);
    buildViews();
    // The busy indicator shows while a preview renders.
    connect(renderQueue_, &kit::RenderQueue::idle, this, &EditViewController::updateBusyIndicator);
    installShortcuts();
    resize(kit::currentWindowSize(parent).toSize());
}

EditViewController::~EditViewController() {
    // Previews and a Save or Done waiting for them go first, unrun.
    delete renderQueue_;
    renderQueue_ = nullptr;
    // The strips hold raw pointers to the sources: let them go first.
    for (kit::Strip* s : allStrips()) s->setSource(nullptr);
    // Then the tools: their watchers and queues call back into them and into
    // this editor, so they go before the panels and views they watch.
    const std::vector<EditorTool*> tools = std::move(tools_);
    tools_.clear();
    for (EditorTool* t : tools) delete t;
}

QList<kit::Strip*> EditViewController::allStrips() const {
    QList<kit::Strip*> out{toolStrip_};
    for (EditorTool* t : tools_)
        for (kit::Strip* s : t->strips())
            if (!out.contains(s)) out.append(s);
    return out;
}

int EditViewController::toolIndex(const QMetaObject& type) const {
    for (int i = 0; i < int(tools_.size()); ++i)
        if (tools_[i]->metaObject() == &type) return i;
    return -1;
}

EditorTool* EditViewController::toolAt(int index) const {
    return index >= 0 && index < int(tools_.size()) ? tools_[index] : nullptr;
}

QWidget* EditViewController::busyIndicator() const { return activityView_.data(); }

void EditViewController::showBusyIndicator() {
    if (!activityView_) return;
    activityView_->setCenter(rect().center());
    activityView_->startAnimating();
}

void EditViewController::updateBusyIndicator() {
    if (!activityView_ || !renderQueue_) return;
    bool idle = renderQueue_->isIdle();
    for (const auto& queue : busyQueues_) idle = idle && (!queue || queue->isIdle());
    if (idle) {
        activityView_->stopAnimating();
    } else {
        activityView_->setCenter(rect().center());
        activityView_->startAnimating();
    }
}

void EditViewController::watchBusyQueue(kit::RenderQueue* queue) {
    busyQueues_.append(queue);
    connect(queue, &kit::RenderQueue::idle, this, &EditViewController::updateBusyIndicator);
}

void EditViewController::setReceivedImage(const QImage& image) {
    if (!isEditableImage(image)) {
        qWarning().noquote() << "The editor was handed an empty image; it is not taken.";
        return;
    }
    receivedImage_ = image;
}

// ---------------------------------------------------------------------------
// Set-up and layout

void EditViewController::viewDidLoad() {
    setupEditor();
    // The busy indicator comes once the set-up has run.
    QTimer::singleShot(0, this, [this] {
        if (activityView_) return;
        activityView_ = new BusyIndicator(this, QColor(67, 213, 184));
        activityView_->setObjectName("activityView");
    });
}

void EditViewController::setupEditor() {
    // The working size comes from the window as it is when the photo opens,
    // and stays: a later resize lays the editor out anew, not the photo.
    openedWindow_ = kit::currentWindowSize(this);
    const double viewWidth = openedWindow_.width();
    const QImage working = makeWorkingImage(receivedImage_, viewWidth, kit::screenMetrics().scale);
    if (working.isNull()) {
        // Nothing to edit: say so and leave, instead of showing a blank editor.
        refused_ = true;
        for (kit::Strip* s : allStrips()) s->setEnabled(false);
        QTimer::singleShot(0, this, [this] {
            QPointer<EditViewController> self(this);
            kit::showAlert(this, tr("Alert"), tr("This photo cannot be opened."),
                           {{tr("OK"), kit::AlertAction::Style::Default, [self] {
                                 if (self) self->dismiss(false);
                             }}});
        });
        return;
    }
    for (kit::Strip* s : allStrips()) s->reloadData();

    // An undo past the first entry shows the photo as it came, at the
    // working size: the picture looks the same and previews stay as fast.
    document_.open(working);
    connect(&document_, &ImageHistory::currentChanged, this, [this] {
        scheduleContainerFit();
        emit events_.workingImageChanged();
    });

    frontImageView_->setImage(working);
    // Everything works from the working image now: the photo as handed over
    // need not stay in memory beside it.
    receivedImage_ = QImage();

    pictureArea_->lower();
    fitContainer();
}

void EditViewController::viewWillAppear() {
    toolStrip_->reloadData();
    if (!refused_) restartPreviews();
}

void EditViewController::resizeEvent(QResizeEvent* event) {
    kit::ViewController::resizeEvent(event);
    layoutFixedViews();
    scheduleContainerFit();
}

void EditViewController::scheduleContainerFit() {
    if (fitScheduled_) return;
    fitScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        fitScheduled_ = false;
        fitStripsToWindow();
        fitContainer();
        // Tools that lay out around the picture follow its new place.
        for (EditorTool* t : tools_) t->relayout();
    });
}

void EditViewController::fitContainer() {
    const QRect r = pictureFitRect();
    if (!r.isEmpty()) pictureArea_->setGeometry(r);
}

QRect EditViewController::pictureFitRect() const {
    const QSizeF picture = kit::pointSize(committedImage());
    QRectF r = containerFitRect(picture, QSizeF(size()));
    if (r.isEmpty()) return {};
    // The picture never goes under the top bar or the tool strip: when the
    // fit to the whole screen would reach them (a tall photo, a wide
    // window), it fits the band between them instead.
    // In a wide window an open tool panel is a bar too: the picture stays
    // above it.
    const double bottom = std::min(height() - theme::kToolStripPanelHeight, openPanelTop());
    const QRectF band(0, theme::kTopBarHeight, width(), std::max(1.0, bottom - theme::kTopBarHeight));
    if (!band.contains(r)) r = containerFitRect(picture, band.size()).translated(band.topLeft());
    if (r.isEmpty()) return {};
    return QRect(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                 int(std::lround(r.height())));
}

double EditViewController::openPanelTop() const {
    double top = height();
    if (width() < theme::kWideWindowWidth) return top;
    for (auto* panel : findChildren<kit::Panel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Panels that take the whole screen hold a picture of their own.
        if (panel == toolStripPanel_ || panel->isHidden() || panel->bottomConstant() != 0) continue;
        if (panel->panelHeight() <= 0 || panel->panelHeight() >= height() - theme::kTopBarHeight) continue;
        top = std::min(top, height() - panel->panelHeight());
    }
    return top;
}

void EditViewController::fitStripsToWindow() {
    // A wide window shows each strip at its content's width, centred; a
    // strip wider than the window fills it and scrolls.
    // Sliders (never wider than theme::kSliderMaxWidth) sit centred there.
    const bool wide = width() >= theme::kWideWindowWidth;
    const Qt::Alignment centred = wide ? Qt::AlignHCenter : Qt::Alignment();
    for (kit::Strip* s : allStrips()) {
        const int content = int(std::ceil(s->contentWidth()));
        s->setMaximumWidth(wide && content > 0 ? content : QWIDGETSIZE_MAX);
        if (wide) s->setMinimumWidth(std::min(content, width()));
        else s->setMinimumWidth(0);
        alignInLayout(s->parentWidget()->layout(), s, centred);
    }
    for (FloatSlider* slider : findChildren<FloatSlider*>()) {
        const int room = slider->parentWidget()->width() - 48;
        slider->setMinimumWidth(wide ? std::clamp(room, 0, theme::kSliderMaxWidth) : 0);
        alignInLayout(slider->parentWidget()->layout(), slider, centred);
    }
}

bool EditViewController::eventFilter(QObject* watched, QEvent* event) {
    // A tool panel came up or went down: the picture may fit anew.
    if (event->type() == QEvent::Move && qobject_cast<kit::Panel*>(watched)) scheduleContainerFit();
    return kit::ViewController::eventFilter(watched, event);
}

void EditViewController::showWorkingImage() {
    frontImageView_->setEnabled(true);
    frontImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);
    frontImageView_->setImage(committedImage());
}

void EditViewController::restartPreviews() {
    // Previews of the picture that was committed before are stale, and so
    // is its reduced copy.
    renderQueue_->cancel();
    previewProxy_.clear();
    for (EditorTool* t : tools_) t->restartPreviews();
}

DisplayProxy EditViewController::previewProxy() {
    return previewProxy_.proxyOf(committedImage(), QSizeF(pictureArea_->size()), displayScale(pictureArea_),
                                 keptPixelSize(committedImage().size()));
}

void EditViewController::preparePreviewProxy() {
    // For the picture area as it will fit the panels' new places: a panel
    // that slides moves the picture area only on the slide's first step,
    // after the panel's opening returns.
    QTimer::singleShot(0, this, [this] {
        const QRect fit = pictureFitRect();
        const QSizeF area = fit.isEmpty() ? QSizeF(pictureArea_->size()) : QSizeF(fit.size());
        previewProxy_.prepare(committedImage(), area, displayScale(pictureArea_),
                              keptPixelSize(committedImage().size(), area));
    });
}

bool EditViewController::previewProxyHeld() const {
    return previewProxy_.holds(committedImage(), QSizeF(pictureArea_->size()), displayScale(pictureArea_),
                               keptPixelSize(committedImage().size()));
}

DisplayProxy EditViewController::displayProxyOf(const QImage& image) const {
    return makeDisplayProxy(image, QSizeF(pictureArea_->size()), displayScale(pictureArea_),
                            keptPixelSize(image.size()));
}

QImage EditViewController::pictureSnapshot() const { return kit::snapshotImage(pictureArea_); }

// ---------------------------------------------------------------------------
// History

void EditViewController::commitImage(const QImage& image) {
    document_.commit(image);
}

double EditViewController::commitScale() const { return commitScale(QSizeF(pictureArea_->size())); }

double EditViewController::commitScale(QSizeF area) const {
    // The picture area may stand smaller while a tool panel is up (a wide
    // window): the kept picture has the pixels of the area with no panel up,
    // in the window the photo was opened in.
    double scale = kit::screenMetrics().scale;
    if (area.width() > 0) {
        const QSizeF picture = kit::pointSize(committedImage());
        const QSizeF window = openedWindow_.isEmpty() ? QSizeF(size()) : openedWindow_;
        const QRectF band(0, theme::kTopBarHeight, window.width(),
                          std::max(1.0, window.height() - theme::kTopBarHeight - theme::kToolStripPanelHeight));
        QRectF free = containerFitRect(picture, window);
        if (!band.contains(free)) free = containerFitRect(picture, band.size());
        const double grow = std::min(std::round(free.width()) / area.width(),
                                     std::round(free.height()) / std::max(1.0, area.height()));
        // Just under the ratio, so rounding up never adds a row. (Smaller
        // than 1 once the window has grown since the photo opened.)
        if (grow > 0 && grow != 1) scale *= grow * (1 - 1e-9);
    }
    return scale;
}

QSize EditViewController::keptPixelSize(QSize picture) const {
    return keptPixelSize(picture, QSizeF(pictureArea_->size()));
}

QSize EditViewController::keptPixelSize(QSize picture, QSizeF area) const {
    return displayPixelSize(picture, area, commitScale(area));
}

void EditViewController::commitView(QWidget* view, const std::function<void()>& panels) {
    const QImage rendered =
        kit::snapshotImage(view, view == pictureArea_ ? commitScale() : kit::screenMetrics().scale);
    if (rendered.isNull()) return;  // nothing rendered: the history and panels stay as they are
    commitImage(rendered);
    showWorkingImage();
    restartPreviews();
    animateForHalfSecond(panels);
}

void EditViewController::runHistoryStep(bool undo) {
    if (refused_) return;
    // A Done waiting for a preview is dropped, then the previews.
    for (EditorTool* t : tools_) t->abandonFinish();
    renderQueue_->cancel();
    // A tool that previews over the picture is cancelled first, so the
    // history step never mixes with (or is undone by) an uncommitted preview.
    for (EditorTool* t : tools_) t->closeForHistoryStep();
    if (undo ? document_.undo() : document_.redo()) {
        frontImageView_->setImage(committedImage());
        // The tools work on the picture now on screen.
        restartPreviews();
    }
    // The panels close at once, the tool strip alone stays up.
    animate(0, [this] { showToolStripOnly(); });
}

void EditViewController::undo() { runHistoryStep(true); }
void EditViewController::redo() { runHistoryStep(false); }

void EditViewController::cancel() {
    document_.clear();
    dismiss(false);
}

void EditViewController::save() {
    if (sharing_) return;  // one share screen per Save
    sharing_ = true;
    renderQueue_->whenIdle([this] {
        sharing_ = false;
        const QImage picture = pictureSnapshot();
        if (picture.isNull()) return;
        present(context_.makeShareScreen(picture), true, [] {});
    });
}

void EditViewController::presentOver(kit::ViewController* screen) { present(screen, true, {}); }

// ---------------------------------------------------------------------------
// Panels

void EditViewController::animate(double seconds, const std::function<void()>& body) {
    const double saved = animationSeconds_;
    animationSeconds_ = seconds;
    body();
    animationSeconds_ = saved;
}

double EditViewController::toolStripBottomConstant() const { return toolStripPanel_->bottomConstant(); }

void EditViewController::registerPanel(kit::Panel* panel, double hiddenConstant, double parkedConstant) {
    panels_.push_back({panel, hiddenConstant, parkedConstant});
}

void EditViewController::placePanels(kit::Panel* open, double toolStrip, bool parked, bool pictureBehind) {
    toolStripPanel_->setBottomConstant(toolStrip, animationSeconds_);
    for (const RegisteredPanel& p : panels_)
        p.panel->setBottomConstant(p.panel == open ? 0 : parked ? p.parkedConstant : p.hiddenConstant,
                                   animationSeconds_);
    if (open) open->raise();
    if (pictureBehind) pictureArea_->lower();
}

void EditViewController::showToolPanel(kit::Panel* panel, PanelLayout layout) {
    placePanels(panel, layout.toolStrip, false, layout.pictureBehind);
}

void EditViewController::hideToolPanels() { placePanels(nullptr, 0, false, false); }

void EditViewController::showToolStripOnly() { placePanels(nullptr, 0, true, true); }

int EditViewController::openTool() const {
    // Tools can be open together (a panel that stays up under the next
    // tool's): the one opened last is on top.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        if ((*it)->isOpen()) return int(std::find(tools_.begin(), tools_.end(), *it) - tools_.begin());
    // A tool opened other than through the tool strip.
    for (int i = 0; i < int(tools_.size()); ++i)
        if (tools_[i]->isOpen()) return i;
    return -1;
}

bool EditViewController::cancelOpenTool() {
    EditorTool* t = toolAt(openTool());
    if (!t) return false;
    t->cancel();
    return true;
}

void EditViewController::installShortcuts() {
    auto add = [this](const QKeySequence& keys, std::function<void()> action) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        // Keys belong to the screen on top: none while another screen (the
        // cropper, the share screen) is presented over the editor.
        connect(s, &QShortcut::activated, this, [this, action = std::move(action)] {
            if (!presentedViewController()) action();
        });
    };
    // A tool with a history of its own (the brush's strokes) takes undo and
    // redo first.
    const auto undoKey = [this] {
        for (EditorTool* t : tools_)
            if (t->undo()) return;
        undo();
    };
    const auto redoKey = [this] {
        for (EditorTool* t : tools_)
            if (t->redo()) return;
        redo();
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Z), undoKey);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redoKey);
    add(QKeySequence(Qt::CTRL | Qt::Key_Y), redoKey);
    // Escape closes the open tool; with none open it goes back, as the
    // back button does.
    add(QKeySequence(Qt::Key_Escape), [this] {
        if (!cancelOpenTool()) cancelButton_->click();
    });
    add(QKeySequence::Save, [this] {
        if (!refused_) save();
    });
}

// ---------------------------------------------------------------------------
// Taps on the strips

void EditViewController::didSelectItem(kit::Strip* strip, kit::StripIndex index) {
    if (refused_) return;
    if (strip == toolStrip_) {
        selectEditTool(index.item);
        return;
    }
    for (EditorTool* t : tools_)
        if (t->strips().contains(strip)) {
            t->selectItem(strip, index);
            return;
        }
}

// ---------------------------------------------------------------------------
// The tool dispatcher

void EditViewController::selectEditTool(int index) {
    if (refused_) return;
    EditorTool* t = toolAt(index);
    if (!t) return;
    // Opening a tool replaces the preview: work under way for it (and a
    // Done waiting for it) is stale.
    for (EditorTool* each : tools_) each->abandonFinish();
    renderQueue_->cancel();
    for (EditorTool* each : tools_) each->dropPendingWork();
    if (!t->open()) return;
    opened_.erase(std::remove(opened_.begin(), opened_.end(), t), opened_.end());
    opened_.push_back(t);
}

}  // namespace glint::editor
