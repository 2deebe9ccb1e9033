// The Adjust and Blur tools: slider set-up, the parameter each slider drives,
// background renders (only the newest shows), done, cancel and the blur.
#include "editor/AdjustTool.h"
#include "editor/BorderTool.h"
#include "editor/BlurTool.h"
#include "editor/EditViewController.h"
#include "editor/EffectsTool.h"
#include "editor/FloatSlider.h"
#include "editor/SliderPreview.h"
#include "fx/filters/FilterKinds.h"
#include "kit/ImageView.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include <QtTest>

#include <condition_variable>
#include <mutex>

using namespace glint;
using namespace glint::editor;

namespace {

// Holds renders back on the worker thread: the n-th render that runs waits
// until allow(n) (or the gate goes away), so the test decides how far the
// queue gets. Counts the renders that ran.
class RenderGate {
public:
    // The hook captures the shared state and not the gate, so a render still inside the hook keeps
    // the mutex and the condition alive after the gate itself is gone.
    explicit RenderGate(kit::AppContext& context) : context_(context), state_(std::make_shared<State>()) {
        context_.service<SliderRenderHook>().beforeRender = [state = state_] {
            std::unique_lock lock(state->mutex);
            // Numbers start at 1 and are taken under the lock. With allow(2), renders 1 and 2 pass
            // and render 3 waits. The wait below gives up the mutex, so the test thread can still
            // call allow() and entered() while a render is held.
            const int n = ++state->entered;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->allowed >= n; });
        };
    }
    // Takes the hook away first, so renders that start later do not wait, then raises the limit
    // far enough to free the ones already held. Tests declare the gate after the host, so it opens
    // before the editor is destroyed and no worker is left blocked during that teardown.
    ~RenderGate() {
        context_.service<SliderRenderHook>().beforeRender = {};
        allow(1 << 30);
    }
    // The argument is a running total since the gate was made, not a number of further renders:
    // allow(1) followed by allow(2) lets two through, not three.
    void allow(int n) {
        {
            std::lock_guard lock(state_->mutex);
            state_->allowed = n;
        }
        // Held renders and waitEntered() sleep on the same condition, so all of them have to be
        // woken; waking just one could pick a sleeper whose own test is still false.
        state_->changed.notify_all();
    }
    // Returns true once at least n renders have reached the hook, or false after 30 seconds.
    // Reaching the hook means a render is under way, not that it has finished, which is what lets
    // a test act in the middle of one.
    bool waitEntered(int n) {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state_->entered >= n; });
    }
    int entered() {
        std::lock_guard lock(state_->mutex);
        return state_->entered;
    }

private:
    kit::AppContext& context_;
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int entered = 0;
        int allowed = 0;
    };
    // Shared with the hook's closure, which may outlive this object.
    std::shared_ptr<State> state_;
};

// Waits until every render of the adjust and blur tools has landed or been
// dropped.
bool waitForRenders(EditViewController* e) {
    // qWaitFor keeps processing events while it waits, so results sent from the worker to this
    // thread can be delivered. The condition turns true only when both tools have nothing pending,
    // whichever of them the test used.
    return QTest::qWaitFor(
        [&] {
            return !e->tool<AdjustTool>()->preview()->hasPending() && !e->tool<BlurTool>()->preview()->hasPending();
        },
        30000);
}

// A reference picture made by calling the filter directly, past the slider, the hook and the
// queue, so a preview can be compared with it pixel for pixel.
QImage sepia(const QImage& source, double intensity) {
    auto k = fx::makeFilterKind(fx::FilterKindId::SepiaTone);
    k->setScalar("intensity", intensity);
    return k->apply(source);
}

QImage saturation(const QImage& source, double value) {
    auto k = fx::makeFilterKind(fx::FilterKindId::ColorControls);
    k->setScalar("saturation", value);
    return k->apply(source);
}

// Waits until the preview is no longer `before` (renders run on the pool).
bool waitForPreviewChange(EditViewController* e, qint64 before) {
    // Compares cache keys and not pixels: a newly rendered image has a key of its own even when
    // its pixels equal the old ones. That is why a blur of radius 0 still counts as a change.
    return QTest::qWaitFor([&] { return e->frontImageView()->image().cacheKey() != before; }, 30000);
}

// The callback sets the parameters before the filter is applied; an empty callback leaves the
// filter at its defaults, as the fade check needs.
QImage render(fx::FilterKindId id, const QImage& source, const std::function<void(fx::FilterKind&)>& set) {
    auto k = fx::makeFilterKind(id);
    set(*k);
    return k->apply(source);
}

}  // namespace

namespace {
// Mean red minus mean blue over the image.
double warmth(const QImage& image) {
    // Grey pixels add 0, reddish ones a positive amount and bluish ones a negative amount. A pixel
    // of red 140 and blue 120 adds 20, whatever its green. The image must not be empty, as the sum
    // is divided by the pixel count.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    double d = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) d += qRed(img.pixel(x, y)) - qBlue(img.pixel(x, y));
    return d / (img.width() * img.height());
}
}  // namespace

// QtTest runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its rows. Tests that need an editor build their own host, so kept slider values
// pass between editors only where a test shares a context on purpose.
class AdjustTest : public QObject {
    Q_OBJECT
private slots:
    void selectingSetsUpTheSlider_data() {
        // The picks are tapped in order and the last one decides the expected range and value.
        // Rows with two picks show that the second adjustment replaces the range the first one
        // set, which a single pick could not prove.
        QTest::addColumn<QList<int>>("picks");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("visible");
        QTest::newRow("Lux then Warmth") << QList<int>{AdjustLux, AdjustWarmth} << 0.0 << 16000.0 << 8000.0 << true;
        QTest::newRow("Lux then Contrast") << QList<int>{AdjustLux, AdjustContrast} << 0.3 << 1.0 << 0.7 << true;
        QTest::newRow("Tint") << QList<int>{AdjustTint} << 0.5 << 1.0 << 0.9 << true;
        QTest::newRow("Vignette") << QList<int>{AdjustVignette} << 0.0 << 12.0 << 8.0 << true;
        QTest::newRow("Grain") << QList<int>{AdjustGrain} << 0.0 << 0.2 << 0.1 << true;
        // The slider is still given Fade's range and value although it is hidden. The row after
        // this one goes the other way, so a slider that stayed hidden after Fade would be caught.
        QTest::newRow("Fade hides it") << QList<int>{AdjustLux, AdjustFade} << 0.0 << 1.0 << 0.2 << false;
        QTest::newRow("Fade then Saturation shows it")
            << QList<int>{AdjustFade, AdjustSaturation} << 0.0 << 1.0 << 0.1 << true;
    }
    void selectingSetsUpTheSlider() {
        QFETCH(QList<int>, picks);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(bool, visible);
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        // Nothing picked yet: the slider is out of sight and does nothing.
        QVERIFY(!adjust->slider()->isVisibleTo(e));
        // Taps go through the strip, as a user's would, instead of calling selectAdjustment()
        // directly, so the link from strip to tool is tested too.
        for (int i : picks) adjust->strip()->tapItem({0, i});
        QCOMPARE(adjust->slider()->minimumValue(), minimum);
        QCOMPARE(adjust->slider()->maximumValue(), maximum);
        // The tolerance is finer than float precision: 0.7 rounded to a float is off by about
        // 1.2e-8 and would fail here.
        QVERIFY(qAbs(adjust->slider()->floatValue() - value) < 1e-9);
        QCOMPARE(adjust->slider()->isVisibleTo(e), visible);
        QCOMPARE(adjust->index(), picks.last());
        QCOMPARE(adjust->current(), std::optional<int>(picks.last()));
    }

    // The slider value reaches the parameter each adjustment documents.
    void sliderValueDrivesTheParameter_data() {
        using Id = fx::FilterKindId;
        using Set = std::function<void(fx::FilterKind&)>;
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("kind");
        // The callback configures a fresh filter of the row's kind, which gives the expected
        // picture. Its parameters are written out by hand, so the table does not depend on the
        // mapping it checks.
        QTest::addColumn<Set>("set");
        QTest::newRow("Lux") << int(AdjustLux) << 0.4 << int(Id::SepiaTone)
                             << Set([](fx::FilterKind& k) { k.setScalar("intensity", 0.4); });
        QTest::newRow("Brightness") << int(AdjustBrightness) << 0.5 << int(Id::ColorControls)
                                    << Set([](fx::FilterKind& k) { k.setScalar("brightness", 0.5); });
        QTest::newRow("Contrast") << int(AdjustContrast) << 0.4 << int(Id::ColorControls)
                                  << Set([](fx::FilterKind& k) { k.setScalar("contrast", 0.4); });
        QTest::newRow("Saturation") << int(AdjustSaturation) << 0.3 << int(Id::ColorControls)
                                    << Set([](fx::FilterKind& k) { k.setScalar("saturation", 0.3); });
        // Here the slider drives the intensity and the radius is fixed. Vignette, further down, is
        // the reverse: its intensity stays at 5 and the slider sets the radius.
        QTest::newRow("Sharpen, radius 7") << int(AdjustSharpen) << 0.8 << int(Id::UnsharpMask)
                                           << Set([](fx::FilterKind& k) {
                                                  k.setScalar("radius", 7);
                                                  k.setScalar("intensity", 0.8);
                                              });
        QTest::newRow("Highlights") << int(AdjustHighlights) << 0.6 << int(Id::ExposureAdjust)
                                    << Set([](fx::FilterKind& k) { k.setScalar("ev", 0.6); });
        QTest::newRow("Shadows") << int(AdjustShadows) << 0.5 << int(Id::ColorMonochrome)
                                 << Set([](fx::FilterKind& k) {
                                        k.setColor("color", {0.7f, 0.7f, 0.7f, 1.f});
                                        k.setScalar("intensity", 0.5);
                                    });
        QTest::newRow("Grain") << int(AdjustGrain) << 0.15 << int(Id::Convolution3x3)
                               << Set([](fx::FilterKind& k) {
                                      // The weights add up to 1 (9 minus four times 2), so flat
                                      // areas keep their level apart from the bias, and the bias
                                      // is what the slider drives.
                                      k.setVector("weights", {0, -2, 0, -2, 9, -2, 0, -2, 0});
                                      k.setScalar("bias", 0.15);
                                  });
        // Pins one point of the mapping: slider 8000 must give a neutral of 14500 against a target
        // of 6500. The direction of the scale is checked separately by warmthWarmsAsItRises().
        QTest::newRow("Warmth") << int(AdjustWarmth) << 8000.0 << int(Id::TemperatureAndTint)
                                << Set([](fx::FilterKind& k) {
                                       k.setVector("neutral", {14500, 0});
                                       k.setVector("targetNeutral", {6500, 0});
                                   });
        // The colour is fixed and the slider value becomes its alpha.
        QTest::newRow("Tint") << int(AdjustTint) << 0.75 << int(Id::ColorMultiply)
                              << Set([](fx::FilterKind& k) {
                                     k.setColor("color", {0x43 / 255.f, 0xd5 / 255.f, 0xb8 / 255.f, 0.75f});
                                 });
        QTest::newRow("Vignette, intensity 5") << int(AdjustVignette) << 6.0 << int(Id::Vignette)
                                                << Set([](fx::FilterKind& k) {
                                                       k.setScalar("intensity", 5);
                                                       k.setScalar("radius", 6);
                                                   });
    }
    void sliderValueDrivesTheParameter() {
        QFETCH(int, index);
        QFETCH(double, value);
        QFETCH(int, kind);
        QFETCH(std::function<void(fx::FilterKind&)>, set);
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        // Picking an adjustment starts a render at once, before the slider is touched. That first
        // preview has to land and its key be noted before the slider moves; otherwise the wait
        // after sliderMoved() could end on the first render and compare the wrong picture.
        adjust->selectAdjustment(index);
        QVERIFY(waitForPreviewChange(e, e->committedImage().cacheKey()));
        const qint64 first = e->frontImageView()->image().cacheKey();
        adjust->sliderMoved(value);
        QVERIFY(waitForPreviewChange(e, first));
        const QImage expected = render(fx::FilterKindId(kind), e->committedImage(), set);
        // A difference of 0 means the preview is this very filter applied to the committed
        // picture, not to an earlier preview and not with a rounded parameter that changes a
        // pixel.
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), expected), 0);
        QCOMPARE(e->frontImageView()->image().devicePixelRatio(), e->committedImage().devicePixelRatio());
        // The value is kept (Fade keeps none).
        QVERIFY(qAbs(host.context.service<KeptSliderValues>().adjustValue(index) - value) < 1e-4 * std::max(1.0, value));
    }

    void keptValueOutlivesCancelAndTheEditor() {
        // Lives outside the inner block so that both editors use the same services; it must
        // outlive each host that borrows it.
        kit::AppContext context;
        {
            test::EditorHost host(test::naturalImage(300, 400), &context);
            auto* e = host.editor;
            auto* adjust = e->tool<AdjustTool>();
            e->selectEditTool<AdjustTool>();
            adjust->selectAdjustment(AdjustLux);
            adjust->sliderMoved(0.35);
            adjust->cancel();
            // Equal keys show that cancel puts back the committed image itself and not a new
            // render that looks like it.
            QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
            QVERIFY(!adjust->current());
            e->selectEditTool<AdjustTool>();
            adjust->selectAdjustment(AdjustLux);
            // 0.35 was never committed, so it can only come from the kept values, which cancel
            // leaves alone.
            QVERIFY(qAbs(adjust->slider()->floatValue() - 0.35) < 1e-6);
        }
        // A new editor of the same app starts Lux where the last one left it.
        test::EditorHost host(test::naturalImage(300, 400), &context);
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustLux);
        QVERIFY(qAbs(adjust->slider()->floatValue() - 0.35) < 1e-6);
        // The slider is not moved in this second editor, so the preview shows that the kept value
        // also feeds the first render and not just the slider's position.
        QVERIFY(waitForPreviewChange(e, e->committedImage().cacheKey()));
        const QImage expected = render(fx::FilterKindId::SepiaTone, e->committedImage(),
                                       [](fx::FilterKind& k) { k.setScalar("intensity", 0.35f); });
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), expected), 0);
    }

    void sliderWithoutAnAdjustmentDoesNothing() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustBrightness);
        adjust->cancel();
        // Read after the cancel, so the render that the selection started is already part of the
        // baseline and only one caused by sliderMoved() could raise the count.
        const quint64 renders = adjust->preview()->renderCount();
        adjust->sliderMoved(0.5);
        QCOMPARE(adjust->preview()->renderCount(), renders);
        // Still Brightness's starting value: the move to 0.5 had no adjustment to belong to, so it
        // must not be kept either.
        QCOMPARE(host.context.service<KeptSliderValues>().adjustValue(AdjustBrightness), 0.1);
        adjust->selectAdjustment(42);  // outside the table: nothing
        QVERIFY(!adjust->current());
    }

    void aSlowRenderNeverReplacesANewerOne() {
        test::EditorHost host(test::naturalImage(300, 400));
        RenderGate gate(host.context);
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustLux);  // under way at once, held back
        QVERIFY(gate.waitEntered(1));
        adjust->sliderMoved(0.1);
        adjust->sliderMoved(0.45);
        // Two is exactly enough: render 1 is the held one at the starting value and render 2 is
        // the one for 0.45, because 0.1 was overtaken while it waited. If 0.1 ran as well, one
        // render would stay held and the wait below would time out.
        gate.allow(2);
        QVERIFY(waitForRenders(e));
        const QImage newest = sepia(e->committedImage(), 0.45);
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), newest), 0);
    }

    // While the slider moves, each render that finishes updates the preview
    // in turn, without waiting for the slider to stop.
    void rendersInOrderEachUpdateThePreview() {
        test::EditorHost host(test::naturalImage(300, 400));
        RenderGate gate(host.context);
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        const qint64 original = e->committedImage().cacheKey();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustSaturation);
        QVERIFY(gate.waitEntered(1));
        adjust->sliderMoved(0.9);  // waiting behind the first
        gate.allow(1);
        // The second render has started but is held at the gate, so the change awaited next can
        // only come from the first. The preview must show it, at the starting value 0.1, even
        // though a newer render is pending.
        QVERIFY(gate.waitEntered(2));
        QVERIFY(waitForPreviewChange(e, original));
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), saturation(e->committedImage(), 0.1)), 0);
        const qint64 first = e->frontImageView()->image().cacheKey();
        gate.allow(2);
        QVERIFY(waitForPreviewChange(e, first));
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), saturation(e->committedImage(), 0.9)), 0);
    }

    // While the slider moves, renders that a newer one overtook before they
    // started are skipped instead of computed for nothing.
    void overtakenRendersAreSkipped() {
        test::EditorHost host(test::naturalImage(300, 400));
        RenderGate gate(host.context);
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustSaturation);
        QVERIFY(gate.waitEntered(1));
        adjust->sliderMoved(0.5);
        adjust->sliderMoved(0.9);
        // Allows one more render than should run. If the move to 0.5 were computed it could pass
        // the gate and the count would be 3, so a count of 2 proves it was skipped and not merely
        // held back.
        gate.allow(3);
        QVERIFY(waitForRenders(e));
        QCOMPARE(gate.entered(), 2);
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), saturation(e->committedImage(), 0.9)), 0);
    }

    void nothingArrivesAfterTheToolClosed_data() {
        // The tool is passed as its meta-object, so one test body can look up either tool by index
        // and close it in each of the three ways.
        QTest::addColumn<const QMetaObject*>("tool");
        QTest::addColumn<QString>("how");
        QTest::newRow("adjust: cancel") << &AdjustTool::staticMetaObject << "cancel";
        QTest::newRow("adjust: undo") << &AdjustTool::staticMetaObject << "undo";
        QTest::newRow("adjust: another tool") << &AdjustTool::staticMetaObject << "effects";
        QTest::newRow("blur: cancel") << &BlurTool::staticMetaObject << "cancel";
        QTest::newRow("blur: undo") << &BlurTool::staticMetaObject << "undo";
        QTest::newRow("blur: another tool") << &BlurTool::staticMetaObject << "effects";
    }
    void nothingArrivesAfterTheToolClosed() {
        QFETCH(const QMetaObject*, tool);
        QFETCH(QString, how);
        test::EditorHost host(test::naturalImage(300, 400));
        RenderGate gate(host.context);
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<BorderTool>();
        e->tool<BorderTool>()->done();  // one commit, so undo has somewhere to go
        e->selectEditTool(e->toolIndex(*tool));  // the blur renders at once
        // Opening the Adjust tool renders nothing until an adjustment is picked, while opening
        // Blur already does. Without this pick the wait for the first render would time out.
        if (tool == &AdjustTool::staticMetaObject) adjust->selectAdjustment(AdjustContrast);
        QVERIFY(gate.waitEntered(1));  // already under way when the tool closes
        if (how == "cancel") e->toolAt(e->toolIndex(*tool))->cancel();
        if (how == "undo") e->undo();
        if (how == "effects") e->selectEditTool<EffectsTool>();
        // Taken after the tool has closed, since closing may itself change the picture shown. From
        // here on the preview must stay exactly as it is.
        const QImage before = e->frontImageView()->image();
        gate.allow(1);
        // The freed render now finishes and has to be dropped. The extra settling gives updates
        // still in the event queue a chance to show up before the keys are compared.
        QVERIFY(waitForRenders(e));
        test::settle();
        QCOMPARE(e->frontImageView()->image().cacheKey(), before.cacheKey());
    }

    void doneCommitsTheNewestRenderAsOneEntry() {
        // A single flat colour means one pixel is enough to judge the brightness of the committed
        // picture.
        test::EditorHost host(test::solidImage(300, 400, QColor(120, 90, 60)));
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        const QImage original = e->committedImage();
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustBrightness);
        adjust->sliderMoved(0.6);
        // Done right away, before the render had a chance to come back.
        adjust->done();
        // The commit may have to wait for the render that done() overtook, so this retries while
        // events run. Two entries are the received picture and the one commit; the renders for the
        // selection and for the slider must not add one each.
        QTRY_COMPARE(e->document()->undoImages().size(), 2);
        QCOMPARE(e->document()->undoImages().last().cacheKey(), e->committedImage().cacheKey());
        const QImage expected = render(fx::FilterKindId::ColorControls, original,
                                       [](fx::FilterKind& k) { k.setScalar("brightness", 0.6f); });
        // Each image is read at its own centre, so the colour check does not depend on the two
        // having equal sizes.
        const QPoint mid(e->committedImage().width() / 2, e->committedImage().height() / 2);
        QCOMPARE(e->committedImage().pixel(mid), expected.pixel(expected.width() / 2, expected.height() / 2));
        QVERIFY(!adjust->current());
        QCOMPARE(adjust->panel()->bottomConstant(), -300.0);
        // The late render is not shown over the committed picture.
        test::settle();
        // Real time has to pass here, as a render on a worker thread may not have posted its
        // result yet when the first settle runs.
        QTest::qWait(50);
        test::settle();
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->committedImage().cacheKey());
        // One undo has to lead straight back to the original, which confirms that the whole
        // adjustment was a single entry.
        e->undo();
        QCOMPARE(e->committedImage().cacheKey(), original.cacheKey());
    }

    void blurKeepsTheSizeAndNeverCommits_data() {
        QTest::addColumn<double>("radius");
        QTest::addColumn<bool>("changes");
        // Radius 0 still produces a new preview image; it just has to have the same pixels as the
        // source.
        QTest::newRow("radius 0") << 0.0 << false;
        QTest::newRow("radius 6") << 6.0 << true;
    }
    void blurKeepsTheSizeAndNeverCommits() {
        QFETCH(double, radius);
        QFETCH(bool, changes);
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* adjust = e->tool<AdjustTool>();
        e->selectEditTool<BlurTool>();
        QVERIFY(e->tool<BlurTool>()->sliderView()->isVisibleTo(e));
        const QImage source = e->committedImage();
        QVERIFY(waitForPreviewChange(e, source.cacheKey()));  // the kept radius, 2
        // Noted after the opening render has landed, so the next wait ends on the render for the
        // row's radius and not on the opening one.
        const qint64 shown = e->frontImageView()->image().cacheKey();
        e->tool<BlurTool>()->setRadius(radius);
        QVERIFY(waitForPreviewChange(e, shown));
        const QImage blurred = e->frontImageView()->image();
        QCOMPARE(blurred.size(), source.size());
        QCOMPARE(blurred.devicePixelRatio(), source.devicePixelRatio());
        QCOMPARE(test::maxChannelDifference(blurred, source) > 0, changes);
        QCOMPARE(host.context.service<KeptSliderValues>().blurRadius(), radius);
        // One entry is the received picture alone: the blur shows in the preview and its radius is
        // kept, but the document and the committed image stay as they were.
        QCOMPARE(e->document()->undoImages().size(), 1);
        QCOMPARE(e->committedImage().cacheKey(), source.cacheKey());
        // An adjustment picked afterwards starts from the unblurred picture.
        e->selectEditTool<AdjustTool>();
        adjust->selectAdjustment(AdjustFade);
        QVERIFY(waitForPreviewChange(e, blurred.cacheKey()));
        // Fade takes no slider value, so the filter is used with its defaults. It is applied to
        // the source taken before the blur, so any blur left in the preview would show up as a
        // difference.
        const QImage fade = render(fx::FilterKindId::PhotoFade, source, [](fx::FilterKind&) {});
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), fade), 0);
    }

    void blurOpensWithTheKeptRadius() {
        kit::AppContext context;
        // Set before the editor exists, so the tool has to read the kept radius when it opens;
        // nothing moves the slider in this test.
        context.service<KeptSliderValues>().setBlurRadius(9);
        test::EditorHost host(test::naturalImage(300, 400), &context);
        auto* e = host.editor;
        e->selectEditTool<BlurTool>();
        QCOMPARE(e->tool<BlurTool>()->slider()->floatValue(), 9.0);
        QVERIFY(waitForPreviewChange(e, e->committedImage().cacheKey()));
        auto blur = fx::makeFilterKind(fx::FilterKindId::GaussianBlur);
        blur->setScalar("radius", 9);
        QCOMPARE(test::maxChannelDifference(e->frontImageView()->image(), blur->apply(e->committedImage())), 0);
    }

    // Directions a flipped sign would reverse: higher Warmth warms the
    // picture, and the vignette darkens the edges, not the middle.
    void warmthWarmsAsItRises() {
        // Grey has equal red and blue, so its own warmth is 0 and whatever is measured comes from
        // the filter.
        const QImage grey = test::solidImage(64, 64, QColor(128, 128, 128));
        const double low = warmth(makeAdjustmentFilter(AdjustWarmth, adjustmentSlider(AdjustWarmth).minimum).apply(grey));
        const double mid = warmth(makeAdjustmentFilter(AdjustWarmth, adjustmentSlider(AdjustWarmth).initial).apply(grey));
        const double high = warmth(makeAdjustmentFilter(AdjustWarmth, adjustmentSlider(AdjustWarmth).maximum).apply(grey));
        QVERIFY2(low < mid && mid < high, qPrintable(QString("%1 %2 %3").arg(low).arg(mid).arg(high)));
        // Rising order alone would also hold if all three results were bluish, so the top of the
        // range must come out redder than blue.
        QVERIFY(high > 0);
    }

    void vignetteDarkensTheEdges() {
        const QImage grey = test::solidImage(200, 200, QColor(180, 180, 180));
        const QImage out = makeAdjustmentFilter(AdjustVignette, 4.0).apply(grey);
        QCOMPARE(out.size(), grey.size());
        const int centre = qGray(out.pixel(100, 100));
        // Looks two pixels in from each corner. All four have to be more than 10 levels darker
        // than the centre, so a vignette that is off centre fails as well.
        for (const QPoint corner : {QPoint(2, 2), QPoint(197, 2), QPoint(2, 197), QPoint(197, 197)})
            QVERIFY2(qGray(out.pixel(corner)) < centre - 10,
                     qPrintable(QString("corner %1 centre %2").arg(qGray(out.pixel(corner))).arg(centre)));
        // The centre may move by at most 6 levels, so between 174 and 186 passes. This rules out a
        // filter that darkens the whole picture.
        QVERIFY(std::abs(centre - 180) <= 6);
    }
};

QTEST_MAIN(AdjustTest)
#include "test_adjust.moc"
