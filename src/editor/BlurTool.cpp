// The Blur tool: its floating slider and its preview.
#include "editor/BlurTool.h"
#include "editor/AdjustTool.h"
#include "editor/ToolHost.h"
#include "kit/AppContext.h"
#include "editor/EditorTheme.h"
#include "editor/FloatSlider.h"
#include "editor/ToolPanelParts.h"
#include "editor/SliderPreview.h"
#include "kit/ImageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace glint::editor {

namespace {

// A translucent rounded backdrop for the slider over the photo.
class Pill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 22, 215));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

}  // namespace

BlurTool::BlurTool(ToolHost* host) : EditorTool(host) {}

KeptSliderValues& BlurTool::kept() const { return host_->context().service<KeptSliderValues>(); }

void BlurTool::build() {
    sliderView_ = new Pill(host_->screen());
    sliderView_->setObjectName("blurSliderView");
    auto* row = new QHBoxLayout(sliderView_);
    row->setContentsMargins(18, 0, 18, 0);
    row->setSpacing(12);
    auto* caption = new QLabel(tr("Blur"), sliderView_);
    caption->setObjectName("sliderCaption");
    slider_ = makeSlider(sliderView_, "blurSlider");
    slider_->setMinimumValue(0);
    slider_->setMaximumValue(20);
    slider_->setFloatValue(kept().blurRadius());
    connect(slider_, &FloatSlider::floatValueChanged, this, [this](double v) { setRadius(v); });
    row->addWidget(caption);
    row->addWidget(slider_, 1);
    sliderView_->hide();
    // Tools whose panels take the screen put the slider away as they open.
    connect(&host_->events(), &EditorSignals::floatingControlsPutAway, sliderView_, &QWidget::hide);
    preview_ = new SliderPreview(host_, this);
    relayout();
}

void BlurTool::relayout() {
    const int w = host_->screen()->width(), h = host_->screen()->height();
    // Centred, never wider than a slider may be (plus its caption).
    const int pill = std::min(w - 40, theme::kSliderMaxWidth + 100);
    sliderView_->setGeometry((w - pill) / 2, h - int(theme::kToolStripPanelHeight) - 64, pill, 48);
}

bool BlurTool::open() {
    sliderView_->show();
    sliderView_->raise();
    // The slider shows the radius the preview is rendered with (the kept
    // radius outlives this editor; a new editor's slider would not know it).
    slider_->setFloatValue(kept().blurRadius());
    render(kept().blurRadius());
    host_->animateForHalfSecond([this] { host_->showToolStripOnly(); });
    return true;
}

void BlurTool::dropPendingWork() { preview_->dropPending(); }

bool BlurTool::isOpen() const { return sliderView_->isVisibleTo(host_->screen()); }

void BlurTool::setRadius(double value) {
    kept().setBlurRadius(float(value));
    render(kept().blurRadius());
}

void BlurTool::render(double radius) {
    // On the picture as shown, with the radius in the committed picture's
    // pixels taken into the shown picture's pixels: it looks as the
    // full-size blur does on screen.
    const DisplayProxy proxy = host_->previewProxy();
    const QImage& source = proxy.image;
    if (source.isNull()) return;
    preview_->render(makeBlurFilter(radius * proxy.factor, QRectF(source.rect())), source);
}

void BlurTool::close() {
    preview_->dropPending();
    sliderView_->hide();
    host_->frontImageView()->setImage(host_->committedImage());
}

}  // namespace glint::editor
