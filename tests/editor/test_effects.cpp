// The Effects tool (still overlays blended over the opening snapshot) and the
// GIF tool (an animated GIF played over the photo).
#include "editor/EffectsTool.h"
#include "editor/EditViewController.h"
#include "editor/GifTool.h"
#include "media/GifDecoder.h"
#include "imaging/EditorTables.h"
#include "imaging/ImageHelpers.h"
#include "kit/Alert.h"
#include "kit/AnimatedImageView.h"
#include "kit/AssetCatalog.h"
#include "kit/Contract.h"
#include "kit/ImageView.h"
#include "kit/Snapshot.h"
#include "editor/support/EditorFixture.h"
#include "support/TestSupport.h"

#include "fx/Parallel.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

using namespace glint;
using namespace glint::editor;
using imaging::BlendMode;

namespace {

// Rebuilds the expected picture apart from the tool's own preview: the overlay named by category
// and item is scaled to the front view's size and blended over the tool's snapshot. Call it while
// the Effects tool is open, since cancelling drops the snapshot it blends over.
QImage overlayBlend(EditViewController* e, int category, int item, BlendMode mode) {
    const QImage overlay = e->context().service<kit::AssetCatalog>().requiredImage(imaging::effectOverlayNames()[category][item]);
    const QImage fitted = imaging::scaleImageToTargetSide(overlay, e->frontImageView()->width(),
                                                          e->frontImageView()->height());
    return imaging::blendImage(e->tool<EffectsTool>()->snapshot(), fitted, mode);
}

// The tool is selected before the tap so that its snapshot is taken and its strips are up; callers
// then go straight to the overlay strip.
void openEffects(EditViewController* e, int category) {
    e->selectEditTool<EffectsTool>();
    e->tool<EffectsTool>()->categoryStrip()->tapItem({0, category});
}

// Taps GIF `index` and waits for its frames to be decoded and shown.
bool showGifAndWait(GifTool* gif, int index) {
    // A GIF whose frames are kept is shown within this call, so the wait ends at once. A failed
    // decode ends it with true as well; false means the 30 seconds ran out. Callers still have to
    // look at the player's frames.
    gif->showGif(index);
    return QTest::qWaitFor([&] { return !gif->isDecoding(); }, 30000);
}

// A GIF decoder that holds each decode until the test lets it go, and notes
// where it ran and what it made. Every hold is let go when it ends, so no
// pool thread is left waiting.
struct HeldDecodes {
    struct Record {
        QThread* thread = nullptr;
        bool onPool = false;
        // A QImage copy shares its pixels, so this one has the same cacheKey() as the decoded
        // frame and also counts as one holder of it. Both facts are used: the key to recognise the
        // frame in the player, the count to tell when the tool has let go.
        QImage firstFrame;
    };
    // Held through a shared pointer by the test and by each decoder lambda, so a decode still
    // running on the pool keeps the gates and records alive after HeldDecodes itself is gone.
    struct State {
        // Guards the two maps, which the test thread and pool threads both touch. The counters are
        // atomic so that wait conditions can poll them without the lock.
        std::mutex mutex;
        std::map<QString, std::shared_ptr<QSemaphore>> gates;
        std::map<QString, Record> made;
        // Raised before the decode waits at its gate, so a test can tell that a decode is under
        // way while it is still held. The other counter goes up after the record is stored, so
        // once it has moved, made() has the result.
        std::atomic_int started{0};
        std::atomic_int finished{0};
        // Whoever asks first creates the gate, so release and acquire may come in either order: a
        // release that comes early leaves a permit for the later decode. The lock ends with this
        // call, before the caller acquires; waiting with the mutex held would block the very
        // release that should end the wait.
        std::shared_ptr<QSemaphore> gate(const QString& name) {
            std::lock_guard g(mutex);
            auto& gate = gates[name];
            if (!gate) gate = std::make_shared<QSemaphore>();
            return gate;
        }
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    ~HeldDecodes() {
        std::lock_guard g(state->mutex);
        // Releasing under the lock is fine: a woken decode needs the mutex just to store its
        // record and waits for this loop to end. A thousand permits are far more than the decodes
        // a test here starts for one GIF.
        for (auto& [name, gate] : state->gates) gate->release(1000);
    }
    // One permit lets one decode through. Decoding the same GIF a second time needs a second
    // release.
    void release(int gifIndex) { state->gate(gifName(gifIndex))->release(); }
    // Returns a copy, which is one more holder of the first frame. While a caller keeps it,
    // framesFreed() for that GIF stays false. Before the GIF has been decoded the record is empty:
    // no thread, not on the pool, a null image.
    Record made(int gifIndex) {
        std::lock_guard g(state->mutex);
        return state->made[gifName(gifIndex)];
    }
    // True when the frames decoded for GIF `gifIndex` are held by nobody but
    // this record.
    bool framesFreed(int gifIndex) {
        std::lock_guard g(state->mutex);
        // isDetached() is true when this image is the sole holder of its pixels. It is false for a
        // null image, so a GIF that was never decoded does not pass as freed.
        return state->made[gifName(gifIndex)].firstFrame.isDetached();
    }
    // Turns a GIF's index into the file name used as key in both maps. The decoder derives its key
    // from the path it is given, so the two meet as long as the file names match, whatever folder
    // the path points to.
    static QString gifName(int index) {
        return QFileInfo(kit::AssetCatalog::makeDefault()->requiredGifPath(imaging::gifEffectNames()[index])).fileName();
    }

    GifTool::Decoder decoder() {
        // Captures the shared state by value and not the HeldDecodes object, because the lambda
        // may still be running on a pool thread when that object is destroyed.
        return [state = state](const QString& path) {
            const QString name = QFileInfo(path).fileName();
            ++state->started;
            // Blocks the thread that runs the decoder. Were the tool to decode on the UI thread,
            // the test would stop here, as the release comes from that same thread later on.
            state->gate(name)->acquire();
            std::optional<media::AnimatedImage> animation = media::animatedImageWithAnimatedGIFURL(path);
            {
                // The lock is taken after the decode and covers just the bookkeeping, so one GIF's
                // decoding does not hold up another or the test's queries. A repeated decode of
                // the same GIF overwrites its record.
                std::lock_guard g(state->mutex);
                Record& r = state->made[name];
                r.thread = QThread::currentThread();
                r.onPool = fx::isPoolThread();
                if (animation && !animation->images.isEmpty()) r.firstFrame = animation->images.first();
            }
            // Counted before the frames are returned, so at this point the tool has not received
            // them and the local animation still holds them. Tests therefore settle before
            // checking what is shown, and poll framesFreed() instead of asking once.
            ++state->finished;
            return animation;
        };
    }
};

// An editor with the GIF tool open and its decodes held.
struct HeldGifHost : test::EditorHost {
    // The decoder is put in place before the tool opens, so that even the first decode is held.
    // Members are destroyed in reverse order: the gates open first, then the base class takes the
    // editor down.
    HeldGifHost() : test::EditorHost(test::naturalImage(300, 400)), gif(editor->tool<GifTool>()) {
        test::settle();
        gif->setDecoder(held.decoder());
        editor->selectEditTool<GifTool>();
    }
    GifTool* gif;
    HeldDecodes held;  // let go before the editor ends
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows that
// QFETCH reads in its namesake. Each test builds its own editor host, so no picture, history or
// kept GIF passes from one to the next.
class EffectsTest : public QObject {
    Q_OBJECT
private slots:
    void choosingACategoryLeavesThePreview() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        e->selectEditTool<EffectsTool>();
        // An equal cacheKey() later means the view still holds the very same image, which is
        // stricter than equal pixels: a redrawn but identical picture would fail.
        const qint64 shown = e->frontImageView()->image().cacheKey();
        e->tool<EffectsTool>()->categoryStrip()->tapItem({0, 4});
        QCOMPARE(e->tool<EffectsTool>()->category(), 4);
        QCOMPARE(e->frontImageView()->image().cacheKey(), shown);
        QCOMPARE(e->tool<EffectsTool>()->overlayStrip()->numberOfItems(0),
                 int(imaging::effectOverlayNames()[4].size()));
    }

    // Each overlay is drawn with its own mode from the table, not the one its
    // name suggests.
    void overlayBlendsWithTheTablesMode_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("notMode");
        // Modes travel as int, a type test data columns take without registration, and are cast
        // back in the test. The last column is a mode that must give a different picture; without
        // it, an overlay that looks alike in both modes would prove nothing.
        QTest::newRow("Leaklight 7, named linear dodge") << 0 << 7 << int(BlendMode::Lighten) << int(BlendMode::PlusLighter);
        QTest::newRow("Leaklight 2") << 0 << 2 << int(BlendMode::ColorDodge) << int(BlendMode::Screen);
        QTest::newRow("Retro 16") << 1 << 16 << int(BlendMode::Multiply) << int(BlendMode::Overlay);
        QTest::newRow("Film 1") << 6 << 1 << int(BlendMode::Multiply) << int(BlendMode::Screen);
    }
    void overlayBlendsWithTheTablesMode() {
        QFETCH(int, category);
        QFETCH(int, item);
        QFETCH(int, mode);
        QFETCH(int, notMode);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        openEffects(e, category);
        e->tool<EffectsTool>()->overlayStrip()->tapItem({0, item});
        QCOMPARE(e->tool<EffectsTool>()->selectedOverlay(), std::optional<int>(item));
        const QImage shown = e->frontImageView()->image();
        // A difference of 0 asks for the same pixels, so the tool has to scale the overlay to the
        // same size and in the same way as the helper, besides using the mode from the table.
        QCOMPARE(test::maxChannelDifference(shown, overlayBlend(e, category, item, BlendMode(mode))), 0);
        QVERIFY(test::maxChannelDifference(shown, overlayBlend(e, category, item, BlendMode(notMode))) > 0);
        // Nothing is committed until done.
        QCOMPARE(e->document()->undoImages().size(), 1);
    }

    void overlaysReplaceOneAnother() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        openEffects(e, 0);
        e->tool<EffectsTool>()->overlayStrip()->tapItem({0, 3});
        e->tool<EffectsTool>()->overlayStrip()->tapItem({0, 5});
        const QImage twice = e->frontImageView()->image();
        // The helper blends item 5 over the snapshot. Had the tool blended it over the picture
        // already carrying item 3, the two would differ.
        QCOMPARE(test::maxChannelDifference(twice, overlayBlend(e, 0, 5, imaging::blendModeForEffect(0, 5))), 0);
    }

    void removeThenDoneKeepsThePictureAsItWas() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const qint64 committed = e->committedImage().cacheKey();
        openEffects(e, 2);
        e->tool<EffectsTool>()->overlayStrip()->tapItem({0, 1});
        e->tool<EffectsTool>()->removeOverlay();
        QCOMPARE(e->frontImageView()->image().cacheKey(), e->tool<EffectsTool>()->snapshot().cacheKey());
        // A bottom constant of 0 means the panel is up. Put away, this panel rests at -900 and the
        // GIF panel at -1000.
        QCOMPARE(e->tool<EffectsTool>()->panel()->bottomConstant(), 0.0);  // the panel stays up
        // The selection outlives the removal. As done() then records nothing, the selected index
        // alone cannot be what decides whether there is an effect to commit.
        QCOMPARE(e->tool<EffectsTool>()->selectedOverlay(), std::optional<int>(1));
        e->tool<EffectsTool>()->done();
        QCOMPARE(e->committedImage().cacheKey(), committed);
        QCOMPARE(e->document()->undoImages().size(), 1);
        QCOMPARE(e->tool<EffectsTool>()->panel()->bottomConstant(), -900.0);
    }

    void cancelShowsTheSnapshotAndClosesThePanel() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const qint64 committed = e->committedImage().cacheKey();
        openEffects(e, 7);
        QVERIFY(!e->toolStripPanel()->isVisibleTo(e));
        // Taken before cancel(), because afterwards the snapshot is null and there would be
        // nothing to compare the view with.
        const qint64 opened = e->tool<EffectsTool>()->snapshot().cacheKey();
        e->tool<EffectsTool>()->overlayStrip()->tapItem({0, 4});
        e->tool<EffectsTool>()->cancel();
        QCOMPARE(e->frontImageView()->image().cacheKey(), opened);
        // The tool lets go of the pictures it opened on.
        QVERIFY(e->tool<EffectsTool>()->snapshot().isNull());
        QCOMPARE(e->committedImage().cacheKey(), committed);
        QCOMPARE(e->tool<EffectsTool>()->panel()->bottomConstant(), -900.0);
        QVERIFY(e->toolStripPanel()->isVisibleTo(e));
        QCOMPARE(e->document()->undoImages().size(), 1);
    }

    // The kept effect is an entry of its own: undo takes it off and redo puts
    // it back, and no other commit can silently drop it.
    void doneKeepsTheEffectUndoably() {
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const QImage before = e->committedImage();
        openEffects(e, 0);
        e->tool<EffectsTool>()->overlayStrip()->tapItem({0, 0});
        const QImage blended = e->frontImageView()->image();
        e->tool<EffectsTool>()->done();
        // Equal keys show that the previewed image itself is committed, not a second blend of it.
        // The history grows from the opening entry to two, and undo and redo below move between
        // these same two images.
        QCOMPARE(e->committedImage().cacheKey(), blended.cacheKey());
        QCOMPARE(e->document()->undoImages().size(), 2);
        e->undo();
        QCOMPARE(e->committedImage().cacheKey(), before.cacheKey());
        e->redo();
        QCOMPARE(e->committedImage().cacheKey(), blended.cacheKey());
    }

    // Done with nothing chosen, or with the effect removed again, leaves the
    // history as it was: an undo afterwards steps over real work.
    void doneWithoutAnEffectRecordsNothing_data() {
        QTest::addColumn<bool>("chooseThenRemove");
        QTest::newRow("nothing chosen") << false;
        QTest::newRow("chosen, then removed") << true;
    }
    void doneWithoutAnEffectRecordsNothing() {
        QFETCH(bool, chooseThenRemove);
        test::EditorHost host(test::naturalImage(600, 800));
        auto* e = host.editor;
        const qint64 committed = e->committedImage().cacheKey();
        openEffects(e, 0);
        // Both rows must end alike: one history entry, the opening picture, and the same committed
        // image as before the tool opened.
        if (chooseThenRemove) {
            e->tool<EffectsTool>()->overlayStrip()->tapItem({0, 0});
            e->tool<EffectsTool>()->removeOverlay();
        }
        e->tool<EffectsTool>()->done();
        QCOMPARE(e->document()->undoImages().size(), 1);
        QCOMPARE(e->committedImage().cacheKey(), committed);
        QCOMPARE(e->tool<EffectsTool>()->panel()->bottomConstant(), -900.0);
    }

    void missingOverlayIsAContractBreach() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        openEffects(e, 0);
        // Set up after the tool is open and just before the bad call, so that a breach inside
        // applyOverlay() reaches the test as an exception. 999 stands for an overlay the category
        // does not have.
        kit::ScopedThrowingContract contract;
        QVERIFY_THROWS_EXCEPTION(kit::ContractBreach, e->tool<EffectsTool>()->applyOverlay(999));
    }

    // ---- GIF ---------------------------------------------------------------

    // The GIF tool's picture sits between its header and its strip in every
    // window, as every other tool's does; where it fits it keeps its size.
    void gifPictureStaysBetweenTheBars_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<bool>("keepsItsSize");
        // The last column says whether the picture has the same size in the GIF tool as in the
        // editor's own picture area. It is checked both ways, so a row with false fails if the
        // sizes agree.
        QTest::newRow("390x844, 3:4") << QSize(390, 844) << QSize(300, 400) << true;
        QTest::newRow("390x844, 9:16") << QSize(390, 844) << QSize(360, 640) << false;
        QTest::newRow("900x1000, 3:4") << QSize(900, 1000) << QSize(300, 400) << false;
        QTest::newRow("1280x1000, 3:4") << QSize(1280, 1000) << QSize(300, 400) << false;
    }
    void gifPictureStaysBetweenTheBars() {
        QFETCH(QSize, window);
        QFETCH(QSize, photo);
        QFETCH(bool, keepsItsSize);
        test::EditorHost host(test::naturalImage(photo.width(), photo.height()));
        host.window->resize(window);
        QVERIFY(QTest::qWaitForWindowExposed(host.window.get()));
        // The window system may apply a resize late. Waiting for the editor to reach the size and
        // then settling makes sure the geometry read below belongs to this window size.
        QTRY_COMPARE(host.editor->size(), window);
        test::settle();
        auto* e = host.editor;
        auto* gif = e->tool<GifTool>();
        e->selectEditTool<GifTool>();
        const QRect picture = gif->containerView()->geometry();
        const QRect strip = gif->gifStrip()->geometry();
        auto* done = gif->panel()->findChild<QWidget*>("gifPanelDone");
        QVERIFY(done);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so the picture
        // may touch the strip but not overlap it. right() below works the same way: in a window
        // 390 wide it may be 389 at most.
        QVERIFY2(picture.bottom() < strip.top(), qPrintable(QStringLiteral("picture ends at %1, strip starts at %2")
                                                                .arg(picture.bottom()).arg(strip.top())));
        QVERIFY(picture.top() > done->geometry().bottom());
        QVERIFY(picture.left() >= 0 && picture.right() < window.width());
        QCOMPARE(picture.size() == e->pictureArea()->size(), keepsItsSize);
        // The picture keeps its shape.
        const double aspect = double(picture.width()) / picture.height();
        // The tolerance covers rounding to whole pixels: 300x401 instead of 300x400 gives 0.748
        // against 0.75, well within 0.02, while stretching to a 9:16 shape, 0.5625, is far outside
        // it.
        QVERIFY(qAbs(aspect - double(photo.width()) / photo.height()) < 0.02);
    }

    void gifPlaysOverThePhotoAndDoneCommitsIt() {
        // A single colour makes the check at the end simple: a committed pixel of another colour
        // must come from the GIF.
        test::EditorHost host(test::solidImage(300, 400, QColor(20, 40, 160)));
        auto* e = host.editor;
        auto* gif = e->tool<GifTool>();
        e->selectEditTool<GifTool>();
        QCOMPARE(gif->panel()->bottomConstant(), 0.0);
        QCOMPARE(gif->containerView()->size(), e->pictureArea()->size());
        QCOMPARE(gif->photoView()->image().cacheKey(), e->frontImageView()->image().cacheKey());
        gif->gifStrip()->tapItem({0, 1});
        QVERIFY(QTest::qWaitFor([&] { return !gif->isDecoding(); }, 30000));
        kit::AnimatedImageView* player = gif->player();
        QVERIFY(player);
        // More than one frame is needed for the wait below, which ends when the player has moved
        // past frame 0 and so shows that it is playing, not just displaying.
        QVERIFY(player->frames().size() > 1);
        QVERIFY(player->isVisibleTo(e));
        QCOMPARE(player->geometry(), gif->overlayView()->rect());
        QVERIFY(QTest::qWaitFor([&] { return player->currentIndex() > 0; }, 30000));

        gif->done();
        QCOMPARE(e->document()->undoImages().size(), 2);
        QCOMPARE(gif->panel()->bottomConstant(), -1000.0);
        // Some of the committed picture is GIF, not photo.
        const QImage committed = e->committedImage().convertToFormat(QImage::Format_ARGB32);
        int differing = 0;
        // Looks at one pixel in nine, which is enough to find a GIF drawn over the photo. qRgb()
        // gives full alpha, so an untouched opaque pixel matches exactly.
        for (int y = 0; y < committed.height(); y += 3)
            for (int x = 0; x < committed.width(); x += 3)
                if (committed.pixel(x, y) != qRgb(20, 40, 160)) ++differing;
        QVERIFY(differing > 0);
    }

    void cancelThenGifAgainStillShowsTheGif() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* gif = e->tool<GifTool>();
        e->selectEditTool<GifTool>();
        QVERIFY(showGifAndWait(gif, 3));
        // Ends the panel's slide at once, so that whether the player is animating is judged with
        // the panel at rest, here and after each later opening or closing.
        gif->panel()->finishSliding();
        const QImage first = gif->player()->frames().first();
        QVERIFY(gif->player()->isAnimating());
        gif->cancel();
        QCOMPARE(e->document()->undoImages().size(), 1);
        // Out of sight, the GIF rests.
        gif->panel()->finishSliding();
        QVERIFY(!gif->player()->isAnimating());
        e->selectEditTool<GifTool>();
        gif->panel()->finishSliding();
        QVERIFY(gif->player()->isVisibleTo(e));
        QVERIFY(gif->player()->isAnimating());
        // No GIF was tapped after reopening, so the same key means the player kept its frames
        // through the cancel and went on with them.
        QCOMPARE(gif->player()->frames().first().cacheKey(), first.cacheKey());
        // Another GIF replaces it.
        QVERIFY(showGifAndWait(gif, 0));
        QVERIFY(gif->player()->frames().first().cacheKey() != first.cacheKey());
    }

    // A GIF tapped again plays the frames decoded for it before; they are
    // let go with the tool.
    void gifTappedAgainKeepsItsFramesUntilTheToolCloses() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* gif = e->tool<GifTool>();
        e->selectEditTool<GifTool>();
        QVERIFY(showGifAndWait(gif, 3));
        const QImage first = gif->player()->frames().first();
        QVERIFY(showGifAndWait(gif, 0));
        QVERIFY(gif->player()->frames().first().cacheKey() != first.cacheKey());
        // Kept: shown at once, nothing decoded.
        gif->showGif(3);
        // Checked with no event loop turn in between, so the kept frames must have been put up
        // inside showGif() itself.
        QVERIFY(!gif->isDecoding());
        QCOMPARE(gif->player()->frames().first().cacheKey(), first.cacheKey());
        QVERIFY(gif->keptGifPixels() > 0);
        QVERIFY(gif->keptGifPixels() <= media::GifLimits{}.maxTotalPixels);
        gif->cancel();
        gif->panel()->finishSliding();
        // Polled, since the kept frames need not be gone the moment the tool closes; QTRY runs the
        // event loop between its checks.
        QTRY_COMPARE_WITH_TIMEOUT(gif->keptGifPixels(), qint64(0), 30000);
        // Decoded afresh next time.
        e->selectEditTool<GifTool>();
        QVERIFY(showGifAndWait(gif, 3));
        // This is the same GIF as at the start, so a different key can come just from decoding it
        // again.
        QVERIFY(gif->player()->frames().first().cacheKey() != first.cacheKey());
    }

    void brokenGifSaysSoAndKeepsThePreviousOne() {
        test::EditorHost host(test::naturalImage(300, 400));
        auto* e = host.editor;
        auto* gif = e->tool<GifTool>();
        e->selectEditTool<GifTool>();
        QVERIFY(showGifAndWait(gif, 2));
        const QList<QImage> before = gif->player()->frames();
        // A copy, because provide() below replaces the catalogue in the context and the original
        // is to be put back afterwards.
        const kit::AssetCatalog bundled = host.context.service<kit::AssetCatalog>();
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("gifs"));
        QFile broken(dir.filePath("gifs/Bubble.gif"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("GIF89a\x10\x00\x10\x00 not really a picture");
        broken.close();
        host.context.provide(std::make_shared<kit::AssetCatalog>(dir.path()));
        gif->showGif(0);
        host.context.provide(std::make_shared<kit::AssetCatalog>(bundled));
        QVERIFY(QTest::qWaitFor([&] { return !gif->isDecoding(); }, 30000));
        const auto alerts = kit::Alert::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->message(), QStringLiteral("This GIF cannot be played."));
        // visibleAlerts() is not tied to one editor, so the alert is closed here; left open, it
        // could be counted by a later test that expects none.
        alerts.first()->trigger("OK");
        QCOMPARE(gif->player()->frames().size(), before.size());
        QCOMPARE(gif->player()->frames().first().cacheKey(), before.first().cacheKey());
        QCOMPARE(e->document()->undoImages().size(), 1);
    }

    // The first tap on a GIF decodes it on the worker pool; the UI thread is
    // back at once with the busy indicator up, which goes once it plays.
    void gifDecodesOnThePoolWithTheBusyIndicatorUp() {
        HeldGifHost host;
        auto* e = host.editor;
        auto* gif = host.gif;
        HeldDecodes& held = host.held;
        gif->gifStrip()->tapItem({0, 3});
        QVERIFY(gif->isDecoding());
        QVERIFY(QTest::qWaitFor([&] { return held.state->started == 1; }, 30000));
        QVERIFY(e->busyIndicator() && e->busyIndicator()->isVisible());
        // Either state is right before the first frames arrive: no player yet, or a player with
        // nothing in it.
        QVERIFY(!gif->player() || gif->player()->frames().isEmpty());
        held.release(3);
        QVERIFY(QTest::qWaitFor([&] { return !gif->isDecoding(); }, 30000));
        const HeldDecodes::Record made = held.made(3);
        QVERIFY(made.thread && made.thread != QThread::currentThread());
        QVERIFY(made.onPool);
        QVERIFY(gif->player());
        // The key matches the frame noted on the pool thread, so the player shows those very
        // pixels and not a copy made on the way.
        QCOMPARE(gif->player()->frames().first().cacheKey(), made.firstFrame.cacheKey());
        QVERIFY(!e->busyIndicator()->isVisible());
    }

    // Two taps while the first still decodes: only the newer one is shown,
    // whether it needs a decode of its own or was decoded before.
    void newerGifTapWins_data() {
        QTest::addColumn<bool>("newerKeptBefore");
        QTest::newRow("newer decodes too") << false;
        QTest::newRow("newer decoded before") << true;
    }
    void newerGifTapWins() {
        QFETCH(bool, newerKeptBefore);
        HeldGifHost host;
        auto* e = host.editor;
        auto* gif = host.gif;
        HeldDecodes& held = host.held;
        if (newerKeptBefore) {
            // The permit is left before the decode starts, so this one passes its gate without
            // stopping.
            held.release(0);
            QVERIFY(showGifAndWait(gif, 0));
        }
        // Makes the counts below fit both rows. With nothing kept it is 0 and the older decode is
        // the first to start; with GIF 0 decoded before it is 1 and the older decode is the
        // second.
        const int before = held.state->finished;
        gif->showGif(3);  // older: held once it has started
        QVERIFY(QTest::qWaitFor([&] { return held.state->started == before + 1; }, 30000));
        gif->showGif(0);  // newer
        // The older decode is still stuck at its gate, yet the tool no longer counts as decoding:
        // showing the kept frames has already replaced the earlier request.
        if (newerKeptBefore) QVERIFY(!gif->isDecoding());
        held.release(3);
        // The older decode ends; its frames are dropped, not shown.
        QVERIFY(QTest::qWaitFor([&] { return held.state->finished >= before + 1; }, 30000));
        // Gives the dropped result time to reach the UI thread. Without this the checks below
        // could pass merely because nothing had been delivered yet.
        test::settle();
        // The copied record dies with this statement and leaves just the key behind. Keeping it in
        // a variable would hold the frame and make the framesFreed(3) wait at the end time out.
        const qint64 older = held.made(3).firstFrame.cacheKey();
        QVERIFY(older != 0);
        QVERIFY(!gif->player() || gif->player()->frames().isEmpty() ||
                gif->player()->frames().first().cacheKey() != older);
        if (!newerKeptBefore) {
            // Still true after the older decode has ended, so its arrival must not clear the state
            // or the indicator that belong to the newer tap.
            QVERIFY(gif->isDecoding());
            held.release(0);
        }
        QVERIFY(QTest::qWaitFor([&] { return !gif->isDecoding(); }, 30000));
        test::settle();
        QVERIFY(gif->player());
        QCOMPARE(gif->player()->frames().first().cacheKey(), held.made(0).firstFrame.cacheKey());
        QVERIFY(!e->busyIndicator()->isVisible());
        // The dropped frames are held by nobody but the decoder's record.
        QVERIFY(QTest::qWaitFor([&] { return held.framesFreed(3); }, 30000));
    }

    // Cancel or Done while a GIF decodes: the indicator goes at once, and the
    // frames that come later are neither shown nor kept.
    void leavingTheGifToolMidDecodeLeavesNothing_data() {
        QTest::addColumn<bool>("viaDone");
        QTest::newRow("cancel") << false;
        QTest::newRow("done") << true;
    }
    void leavingTheGifToolMidDecodeLeavesNothing() {
        QFETCH(bool, viaDone);
        HeldGifHost host;
        auto* e = host.editor;
        auto* gif = host.gif;
        HeldDecodes& held = host.held;
        gif->showGif(3);
        QVERIFY(QTest::qWaitFor([&] { return held.state->started == 1; }, 30000));
        QVERIFY(e->busyIndicator()->isVisible());
        if (viaDone)
            gif->done();
        else
            gif->cancel();
        // The decode is still held at its gate here, so leaving the tool has to end the decoding
        // state by itself, without waiting for the pool.
        QVERIFY(!gif->isDecoding());
        QVERIFY(!e->busyIndicator()->isVisible());
        held.release(3);
        QVERIFY(QTest::qWaitFor([&] { return held.state->finished == 1; }, 30000));
        // Closing is brought to its end and pending events are run before the checks, so that late
        // frames have had their chance to show up, be kept or raise an alert.
        gif->panel()->finishSliding();
        test::settle();
        QVERIFY(!gif->player() || gif->player()->frames().isEmpty());
        QCOMPARE(gif->keptGifPixels(), qint64(0));
        QVERIFY(!e->busyIndicator()->isVisible());
        QVERIFY(kit::Alert::visibleAlerts().isEmpty());
        // The late frames are freed: the copy noted by the decoder is the last.
        QVERIFY(QTest::qWaitFor([&] { return held.framesFreed(3); }, 30000));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EffectsTest)
#include "test_effects.moc"
