// What the photo sources make of picked files: decoded images with their
// orientation applied, undecodable and foreign files left out, videos
// copied under names that never replace an earlier copy, and the delegate
// calls of every source.
#include "app/PhotoSources.h"
#include "kit/AppContext.h"
#include "app/MediaCollection.h"
#include "imaging/PhotoFile.h"
#include "app/support/AppTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace glint;
using app::MediaItem;
using app::MediaType;

namespace {
// One object takes the calls of all three delegate interfaces and keeps their names in order, so a
// test can check both that the right call came and that no other did. The payload fields hold just
// the latest call's values.
class Recorder : public QObject,
                 public app::FileMediaPickerDelegate,
                 public app::PhotosMediaPickerDelegate,
                 public app::ImageVideoMediaPickerDelegate {
public:
    QStringList calls;
    QList<MediaItem> items;
    QImage image;
    void didPickFiles(const QList<MediaItem>& i) override { calls << "didPickFiles"; items = i; }
    void didCancelFilePicking() override { calls << "didCancelFilePicking"; }
    void didPickPhotos(const QList<MediaItem>& i) override { calls << "didPickPhotos"; items = i; }
    void didPickNoPhotos() override { calls << "didPickNoPhotos"; }
    void didPickImage(const QImage& i) override { calls << "didPickImage"; image = i; }
    void didPickVideo(const QUrl&) override { calls << "didPickVideo"; }
    void didCancelPicking() override { calls << "didCancelPicking"; }
};

// Turns the asynchronous collection into a plain call: it runs the event loop until the callback
// has stored its list, then returns it. After 30 seconds without a report it returns an empty
// list, which looks the same as a pick with nothing usable in it.
QList<MediaItem> collect(const QStringList& paths, const QString& videoFolder, bool keepUndecodable = false) {
    // Owns the callback for the length of this call. The callback writes to the local result by
    // reference, so the two have to go out of scope together.
    QObject context;
    // The optional keeps "not reported yet" apart from "reported an empty list"; a plain list
    // could not tell the wait when to stop.
    std::optional<QList<MediaItem>> result;
    app::collectPickedDocuments(paths, videoFolder, &context,
                                [&](const QList<MediaItem>& items) { result = items; }, keepUndecodable);
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000)) return {};
    return *result;
}
}  // namespace

class MediaPickerTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Both folders live as long as the test object, so copies made by one test still lie here when
    // the next one runs.
    QTemporaryDir copies_;
    std::unique_ptr<kit::AppContext> context_;
    QString photo_, rotated_, corrupt_, text_, video_, missing_;

    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    // Static and void: QVERIFY leaves a failing function with a bare return, which would not
    // compile in a function that returns a value.
    static void write(const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private slots:
    // Runs before every test, so each gets a new context whose video copies go to the temporary
    // folder. The sample files are made once, in initTestCase, which runs before the first init.
    void init() {
        context_ = std::make_unique<kit::AppContext>();
        context_->service<app::VideoCopyFolder>().path = copies_.path();
    }
    void initTestCase() {
        photo_ = path("photo.png");
        QVERIFY(test::naturalImage(40, 30).save(photo_));
        // A JPEG stored sideways with an orientation tag.
        rotated_ = path("sideways.jpg");
        QImageWriter writer(rotated_, "jpeg");
        // The pixels are written as 40x20 and the quarter turn goes into the tag, so a reader that
        // applies it gets 20x40.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(test::naturalImage(40, 20)));
        corrupt_ = path("corrupt.jpg");
        // The first bytes mark the file as a JPEG and the rest is text, so it looks like a photo
        // by name and by start but cannot be decoded.
        write(corrupt_, QByteArray("\xff\xd8\xff\xe0 not really a jpeg", 22));
        text_ = path("notes.txt");
        write(text_, "just some words\n");
        video_ = path("clip.mp4");
        // The literal is split after \x18 because a hex escape takes every hex digit that follows,
        // and the f of ftyp is one. The length 24 is given because the text contains zero bytes,
        // at which a plain conversion from a C string would stop.
        write(video_, QByteArray("\x00\x00\x00\x18" "ftypmp42\x00\x00\x00\x00mp42isom", 24) + QByteArray(256, 'v'));
        // Just a path: no file is written there, which makes it the missing file of the tests
        // below.
        missing_ = path("gone.png");
    }

    void pickedPhotoIsUprightAndPremultiplied() {
        const QImage image = imaging::decodePhoto(rotated_).image;
        // The stored 40x20 comes back as 20x40, so width and height have changed places.
        QCOMPARE(image.size(), QSize(20, 40));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        const imaging::DecodedPhoto corrupt = imaging::decodePhoto(corrupt_);
        QVERIFY(corrupt.image.isNull());
        QVERIFY(corrupt.error.contains("corrupt.jpg"));
        const imaging::DecodedPhoto missing = imaging::decodePhoto(missing_);
        QVERIFY(missing.image.isNull());
        // A missing file and a corrupt one both give a null image; the error text is what tells
        // them apart.
        QVERIFY(missing.error.contains("no longer exists"));
    }

    void collection_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");  // "image:<name>" or "video"
        QTest::newRow("image") << QStringList{"photo.png"} << QStringList{"image:photo.png"};
        QTest::newRow("corrupt image") << QStringList{"corrupt.jpg"} << QStringList{};
        QTest::newRow("text file") << QStringList{"notes.txt"} << QStringList{};
        QTest::newRow("missing file") << QStringList{"gone.png"} << QStringList{};
        QTest::newRow("video") << QStringList{"clip.mp4"} << QStringList{"video"};
        // The video is picked first but expected last, while the two images keep their picked
        // order with the rejected files between them gone.
        QTest::newRow("mixed: images first, in order")
            << QStringList{"clip.mp4", "sideways.jpg", "notes.txt", "corrupt.jpg", "photo.png"}
            << QStringList{"image:sideways.jpg", "image:photo.png", "video"};
    }
    void collection() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QStringList paths;
        for (const QString& f : files) paths << path(f);
        QStringList got;
        for (const MediaItem& item : collect(paths, copies_.path())) {
            if (item.type == MediaType::image) {
                // An image keeps its picked file's name in the url and carries a thumbnail. A
                // video has no thumbnail, and its url points into the copy folder, not at the
                // picked file.
                QVERIFY(!item.thumbnail.isNull());
                got << "image:" + QFileInfo(item.url.toLocalFile()).fileName();
            } else {
                QVERIFY(item.thumbnail.isNull());
                QCOMPARE(QFileInfo(item.url.toLocalFile()).absolutePath(), QDir(copies_.path()).absolutePath());
                got << "video";
            }
        }
        // Comparing the whole list checks order and omissions together: a rejected file must leave
        // no placeholder, since collect asks for undecodable files to be dropped by default.
        QCOMPARE(got, expected);
    }

    void aVideoPickedTwiceGetsTwoCopies() {
        // Something already lies under the video's name in the copy folder.
        const QString squatter = QDir(copies_.path()).filePath("clip.mp4");
        // An earlier test may have left its own copy under this name, and the test needs known
        // contents there.
        QFile::remove(squatter);
        write(squatter, "earlier copy");
        const QList<MediaItem> first = collect({video_}, copies_.path());
        const QList<MediaItem> second = collect({video_}, copies_.path());
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        const QString a = first[0].url.toLocalFile(), b = second[0].url.toLocalFile();
        QVERIFY(a != b);
        // With a different from b, this makes three separate files: the squatter and one copy for
        // each pick.
        QVERIFY(a != squatter && b != squatter);
        QFile original(video_), copy(b), old(squatter);
        QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly) && old.open(QIODevice::ReadOnly));
        // The second copy is compared byte for byte with the source, and the squatter with its old
        // text, so neither a partial copy nor an overwrite passes.
        QCOMPARE(copy.readAll(), original.readAll());
        QCOMPARE(old.readAll(), QByteArray("earlier copy"));
    }

    // The copies finish on worker threads; when the caller is gone by
    // then, nothing is reported and nothing touches what went with it.
    void aCallerGoneBeforeTheCopiesHearsNothing() {
        bool reported = false;
        auto* context = new QObject;
        app::collectPickedDocuments({video_, video_, video_}, copies_.path(), context,
                                    [&reported](const QList<MediaItem>&) { reported = true; });
        // No event loop runs between the call and this delete, so a report queued for the context
        // is still undelivered when the context goes.
        delete context;
        // Gives the copies time to finish and any stray report time to arrive; the flag is still
        // in scope, so such a report would be seen.
        QTest::qWait(300);
        QVERIFY(!reported);
    }

    void documentPickerReportsOnce_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("count");
        // A pick with nothing usable still counts as a pick: the delegate gets didPickFiles with
        // zero items. The cancel call is kept for the row without files.
        QTest::newRow("undecodable only") << QStringList{"corrupt.jpg"} << "didPickFiles" << 0;
        QTest::newRow("other type") << QStringList{"notes.txt"} << "didPickFiles" << 0;
        QTest::newRow("cancelled") << QStringList{} << "didCancelFilePicking" << 0;
        QTest::newRow("photo and video") << QStringList{"photo.png", "clip.mp4"} << "didPickFiles" << 2;
    }
    void documentPickerReportsOnce() {
        QFETCH(QStringList, files);
        QFETCH(QString, call);
        QFETCH(int, count);
        app::PhotoSources base(*context_);
        Recorder r;
        base.setFileMediaPickerDelegate(&r);
        QStringList paths;
        for (const QString& f : files) paths << path(f);
        if (paths.isEmpty()) base.documentPickerWasCancelled();
        else base.documentPickerDidPickDocuments(paths);
        // The result is delivered through the event loop, so the check has to wait for it.
        // Comparing the whole list also rejects a wrong call that came first.
        QTRY_COMPARE(r.calls, QStringList{call});
        QCOMPARE(r.items.size(), count);
        // A second report would come after the first was seen, so the count is checked again a
        // little later.
        QTest::qWait(50);
        QCOMPARE(r.calls.size(), 1);
    }

    void photoPickerKeepsUndecodablePhotos() {
        app::PhotoSources base(*context_);
        Recorder r;
        base.setPhotoMediaPickerDelegate(&r);
        base.photoPickerDidFinish({});
        // Checked without waiting: an empty pick is answered inside the call, while decoding
        // photos takes the event loop.
        QCOMPARE(r.calls, QStringList{"didPickNoPhotos"});
        base.photoPickerDidFinish({photo_, corrupt_});
        QTRY_COMPARE(r.calls.size(), 2);
        QCOMPARE(r.calls.last(), QString("didPickPhotos"));
        // Unlike the document picker, the photo picker keeps a place for each picked photo: the
        // corrupt one stays at index 1 with a null thumbnail.
        QCOMPARE(r.items.size(), 2);
        QVERIFY(r.items[1].thumbnail.isNull());
    }

    void imagePickerCalls() {
        app::PhotoSources base(*context_);
        Recorder r;
        base.setImageVideoPickerDelegate(&r);
        base.imagePickerDidFinish(test::naturalImage(10, 10));
        QCOMPARE(r.calls, QStringList{"didPickImage"});
        base.imagePickerDidCancel();
        QCOMPARE(r.calls.last(), QString("didCancelPicking"));
    }

    void aGoneDelegateDropsTheResult() {
        app::PhotoSources base(*context_);
        auto* r = new Recorder;
        base.setFileMediaPickerDelegate(r);
        delete r;
        // The source notices by itself that its delegate was destroyed, although nobody reset it,
        // so no dangling pointer is left to call.
        QVERIFY(!base.fileMediaPickerDelegate());
        base.documentPickerDidPickDocuments({photo_});
        QTest::qWait(50);  // nothing to call, nothing crashes
    }
};

QTEST_MAIN(MediaPickerTest)
#include "test_mediapicker.moc"
