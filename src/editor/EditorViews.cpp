// The editor screen's views: the picture area, the top bar and the tool
// strip (the tools build their own panels).
#include "editor/EditViewController.h"
#include "editor/BusyIndicator.h"
#include "editor/EditorIcons.h"
#include "editor/EditorStrips.h"
#include "editor/EditorTheme.h"
#include "editor/PictureView.h"
#include "editor/ToolPanelParts.h"
#include "kit/Panel.h"
#include "kit/ImageView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace glint::editor {

// Rules pick widgets by class, by object name or by the properties `accent` and `mode`, so a
// renamed widget loses its look. Several colours repeat EditorTheme.h as text (#43d5b8 is
// accent(), #f2f2f4 is text(), #9a9aa1 is secondaryText()) and have to be changed in both places.
// The slider handle's margin of -7px centres its 18px on the 4px groove: (18 - 4) / 2 = 7.
QString theme::styleSheet() {
    return QStringLiteral(R"(
QToolButton { background: transparent; border: none; border-radius: 18px; color: #f2f2f4; }
QToolButton:hover { background: rgba(255,255,255,0.08); }
QToolButton:pressed { background: rgba(255,255,255,0.16); }
QToolButton:disabled { color: #55555a; }
QToolButton[accent="true"] { background: #43d5b8; }
QToolButton[accent="true"]:hover { background: #5fe0c6; }
QToolButton[mode="true"] { border-radius: 16px; padding: 4px 12px; font-size: 12px; color: #9a9aa1; }
QToolButton[mode="true"]:checked { background: rgba(67,213,184,0.18); color: #43d5b8; }
QPushButton#saveButton { background: #43d5b8; color: #0b1f1a; border: none; border-radius: 15px;
                         padding: 0px 20px; font-weight: 600; font-size: 14px; }
QPushButton#saveButton:hover { background: #5fe0c6; }
QPushButton#textButton { background: transparent; color: #9a9aa1; border: none; font-size: 13px; padding: 4px 10px; }
QPushButton#textButton:hover { color: #f2f2f4; }
QLabel#panelTitle { color: #f2f2f4; font-size: 15px; font-weight: 600; }
QLabel#sliderCaption { color: #9a9aa1; font-size: 12px; }
QSlider::groove:horizontal { height: 4px; background: #3a3a3f; border-radius: 2px; }
QSlider::sub-page:horizontal { background: #43d5b8; border-radius: 2px; }
QSlider::handle:horizontal { background: #ffffff; width: 18px; height: 18px; margin: -7px 0; border-radius: 9px; }
)");
}

namespace {

// The picture area: its image views always fill it.
class PictureContainer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Looks through the direct children at each resize, so an image view added later needs no
    // registration: the next resize fits it too. Other kinds of children keep their geometry.
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        for (QObject* o : children())
            if (auto* w = qobject_cast<kit::ImageView*>(o)) w->setGeometry(rect());
    }
};

}  // namespace

// The order matters. The tools exist before the tool strip is built, because its source reads
// tools_. They build their panels before the strips are connected and the panels are watched,
// because a strip or panel made after those two loops would get neither taps nor an event filter.
void EditViewController::buildViews() {
    // Lets the widget paint its palette's Window colour, set just below, as its background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, theme::screen());
    pal.setColor(QPalette::WindowText, theme::text());
    setPalette(pal);
    setStyleSheet(theme::styleSheet());

    // Picture area.
    pictureArea_ = new PictureContainer(this);
    pictureArea_->setObjectName("pictureArea");
    frontImageView_ = new PictureView(pictureArea_);
    frontImageView_->setObjectName("frontImageView");
    frontImageView_->setContentMode(kit::ContentMode::ScaleAspectFit);

    buildTopBar();
    tools_ = makeEditorTools(this);
    buildToolStrip();
    for (EditorTool* t : tools_) t->build();
    for (kit::Strip* strip : allStrips())
        connect(strip, &kit::Strip::itemTapped, this,
                [this, strip](kit::StripIndex index) { didSelectItem(strip, index); });
    // The picture follows the tool panels.
    for (auto* panel : findChildren<kit::Panel*>(QString(), Qt::FindDirectChildrenOnly)) panel->installEventFilter(this);
}

void EditViewController::buildTopBar() {
    topView_ = new QWidget(this);
    topView_->setObjectName("topView");
    auto* row = new QHBoxLayout(topView_);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    cancelButton_ = iconButton(topView_, EditorGlyph::Close, "cancelButton");
    cancelButton_->setToolTip(tr("Discard and close"));
    auto* historyButtons = new QWidget(topView_);
    historyButtons->setObjectName("historyButtons");
    auto* ur = new QHBoxLayout(historyButtons);
    ur->setContentsMargins(0, 0, 0, 0);
    ur->setSpacing(14);
    undoButton_ = iconButton(historyButtons, EditorGlyph::Undo, "undoButton");
    undoButton_->setToolTip(tr("Undo (Ctrl+Z)"));
    redoButton_ = iconButton(historyButtons, EditorGlyph::Redo, "redoButton");
    redoButton_->setToolTip(tr("Redo (Ctrl+Shift+Z)"));
    ur->addWidget(undoButton_);
    ur->addWidget(redoButton_);
    saveButton_ = new QPushButton(tr("Save"), topView_);
    saveButton_->setObjectName("saveButton");
    saveButton_->setCursor(Qt::PointingHandCursor);
    // A click on Save leaves the keyboard focus where it was.
    saveButton_->setFocusPolicy(Qt::NoFocus);
    saveButton_->setFixedHeight(32);
    row->addWidget(cancelButton_);
    // The two equal stretches share the free width, so the history buttons sit midway between
    // Cancel and Save. That is the middle of the bar only while those two are equally wide.
    row->addStretch(1);
    row->addWidget(historyButtons);
    row->addStretch(1);
    row->addWidget(saveButton_);
    connect(cancelButton_, &QToolButton::clicked, this, [this] { cancel(); });
    connect(undoButton_, &QToolButton::clicked, this, [this] { undo(); });
    connect(redoButton_, &QToolButton::clicked, this, [this] { redo(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
}

void EditViewController::buildToolStrip() {
    // The tool strip, one cell per tool; the tools build their own panels.
    toolStripPanel_ = new kit::Panel(this, theme::kToolStripPanelHeight, 0);
    toolStripPanel_->setObjectName("toolStripPanel");
    toolStripPanel_->setSurface(theme::surface(), theme::kPanelCornerRadius);
    auto* v = new QVBoxLayout(toolStripPanel_);
    // The margins take 14 + 18 = 32 of the panel's 104, which leaves the 72 passed to makeStrip
    // below; change these numbers together.
    v->setContentsMargins(0, 14, 0, 18);
    toolStrip_ = makeStrip(toolStripPanel_, "toolStrip", 72);
    v->addWidget(toolStrip_);
    v->addStretch(1);
    // The strip gets a plain pointer, so the source is kept in a member to stay alive while the
    // strip uses it.
    toolStripSource_ = std::make_unique<ToolStripSource>(tools_);
    toolStrip_->setSource(toolStripSource_.get());
}

// Needs buildViews() first, as topView_ is used unchecked. Each tool is told of the new size
// whether it is open or not, so a closed panel is up to date when it opens. The busy view may be
// absent and is centred only when there is one.
void EditViewController::layoutFixedViews() {
    const int w = width();
    topView_->setGeometry(0, 0, w, int(theme::kTopBarHeight));
    for (EditorTool* t : tools_) t->relayout();
    if (activityView_) activityView_->setCenter(rect().center());
}

}  // namespace glint::editor
