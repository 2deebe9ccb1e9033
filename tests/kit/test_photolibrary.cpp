// Saving to the photo library: new files only, never a replaced one, the
// Pictures folder from the environment, and failures reported as failures.
#include "kit/PhotoLibrary.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>

#include <unistd.h>

using namespace glint::kit;

// Saves images into folders below a QTemporaryDir and compares the returned PhotoSaveResult with
// what is on disk afterwards. A success must carry a path that was not there before; a failure
// must carry an empty path and a non-empty error. Folder listings include hidden files, so a
// temporary file left by a save is counted too. The environment variable and the umask belong to
// the whole process, so the tests that change them also set them back.
class PhotoLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void picturesFolderFollowsTheEnvironment() {
        QTemporaryDir dir;
        // picturesDir() has to read the variable at call time, because it changes here while the
        // process is already running.
        qputenv("XDG_PICTURES_DIR", dir.path().toLocal8Bit());
        QCOMPARE(PhotoLibrary::picturesDir(), dir.path());
        QCOMPARE(AlbumFolder().path(), QDir(dir.path()).filePath("Glint"));
        qunsetenv("XDG_PICTURES_DIR");
        // With the variable unset the answer depends on the machine, so the check is only that
        // some folder is still named.
        QVERIFY(!PhotoLibrary::picturesDir().isEmpty());
    }

    void everySaveIsANewFileWithTheImage() {
        QTemporaryDir dir;
        // Neither Pictures nor Glint exists yet, so the first save has to create both levels.
        const QString album = QDir(dir.path()).filePath("Pictures/Glint");
        const QImage image = glint::test::naturalImage(64, 48);
        QStringList paths;
        for (int i = 0; i < 5; ++i) {
            // The same base name every time, as saves within one second have.
            const PhotoSaveResult r = PhotoLibrary::saveImage(image, album, "Glint 2024-01-01 at 10.00.00");
            QVERIFY2(r.ok, qPrintable(r.error));
            QVERIFY(!paths.contains(r.path));
            paths << r.path;
        }
        QCOMPARE(QFileInfo(paths[0]).fileName(), QString("Glint 2024-01-01 at 10.00.00.png"));
        // Numbering starts at 2: the first save keeps the plain name and the second gets "-2". For
        // the later saves only uniqueness is checked.
        QCOMPARE(QFileInfo(paths[1]).fileName(), QString("Glint 2024-01-01 at 10.00.00-2.png"));
        // Only the five pictures: no temporary files left behind.
        QCOMPARE(QDir(album).entryList(QDir::Files | QDir::Hidden).size(), 5);
        // Index 3 is a save that met a taken name, so the renamed route is shown to write the full
        // image as well.
        QImage back(paths[3]);
        QCOMPARE(back.size(), image.size());
        // The PNG reader picks its own pixel format, so the image is converted back before the
        // channels are compared.
        QCOMPARE(glint::test::maxChannelDifference(back.convertToFormat(image.format()), image), 0);
        // The file holds exactly the PNG the image writer makes of the image.
        QByteArray encoded;
        {
            QBuffer buffer(&encoded);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(QImageWriter(&buffer, "png").write(image));
        }
        QFile saved(paths[3]);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Byte equality ties saveImage to the writer's default settings: another compression level
        // or added text would fail here even with identical pixels.
        QCOMPARE(saved.readAll(), encoded);
        // Saved photos are readable like any file the user makes (umask 022 here).
        const mode_t old = ::umask(022);
        // The umask is put back before any check, since a failing QVERIFY returns at once. With
        // 022 a file created as 0666 ends up 0644, readable by others; one created as 0600 would
        // fail the check.
        const PhotoSaveResult shared = PhotoLibrary::saveImage(image, album, "shared");
        ::umask(old);
        QVERIFY(shared.ok);
        QVERIFY(QFileInfo(shared.path).permissions().testFlag(QFileDevice::ReadOther));
    }

    void anExistingFileIsNeverReplaced() {
        QTemporaryDir dir;
        QFile existing(QDir(dir.path()).filePath("photo.png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        // Closing flushes the bytes to disk before the save, and lets the same QFile be reopened
        // for reading afterwards.
        existing.close();
        const PhotoSaveResult r = PhotoLibrary::saveImage(glint::test::solidImage(8, 8, Qt::red), dir.path(), "photo");
        QVERIFY(r.ok);
        QCOMPARE(QFileInfo(r.path).fileName(), QString("photo-2.png"));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
    }

    void failuresAreReported_data() {
        QTest::addColumn<QString>("folderKind");
        QTest::addColumn<bool>("nullImage");
        QTest::newRow("read-only folder") << "readonly" << false;
        QTest::newRow("folder is a file") << "file" << false;
        QTest::newRow("no image") << "fine" << true;
    }
    void failuresAreReported() {
        QFETCH(QString, folderKind);
        QFETCH(bool, nullImage);
        if (folderKind == "readonly" && ::geteuid() == 0) QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        // The folder is not created for the "fine" row, so there the null image is the only reason
        // to fail.
        QString folder = QDir(dir.path()).filePath("album");
        if (folderKind == "readonly") {
            QDir().mkpath(folder);
            // Read and execute without write: the folder can be listed and entered, but no new
            // entry can be made in it.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else if (folderKind == "file") {
            // An empty file takes the folder's own name, so the folder can be neither created nor
            // written into.
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QImage image = nullImage ? QImage() : glint::test::solidImage(8, 8, Qt::blue);
        const PhotoSaveResult r = PhotoLibrary::saveImage(image, folder, "x");
        QVERIFY(!r.ok);
        QVERIFY(r.path.isEmpty());
        QVERIFY(!r.error.isEmpty());
        if (folderKind == "readonly") {
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0);
            // Removing entries from a folder needs write permission on it, so this is given back
            // before the QTemporaryDir cleans up.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    // A full disk: the reason is the system's own words, the photo already in
    // the folder is untouched and no half-written file is left behind.
    void aFullDiskSaysSoAndLeavesNothing() {
        QTemporaryDir dir;
        const QByteArray where = QFile::encodeName(dir.path());
        if (::mount("glint-test", where.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("a small scratch file system cannot be mounted here (needs root)");
        // Unmounts on every return, including a failed QVERIFY. It is declared after dir, so it is
        // destroyed first and the mount is gone before the folder is removed. MNT_DETACH lets the
        // unmount go ahead even if a file is still open.
        struct Unmount {
            QByteArray path;
            ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
        } unmount{where};
        QFile existing(QDir(dir.path()).filePath("photo.png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep me");
        existing.close();
        // Noise does not compress: about 1 MB of PNG for a 64 KiB disk.
        QImage noise(512, 512, QImage::Format_ARGB32_Premultiplied);
        // A fixed seed gives the same noise, and so the same PNG size, on each run.
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
            // The mask forces alpha to 255, which keeps random colours valid in a premultiplied
            // format, where no channel may exceed alpha.
            for (int x = 0; x < noise.width(); ++x) line[x] = random.generate() | 0xff000000u;
        }
        const PhotoSaveResult r = PhotoLibrary::saveImage(noise, dir.path(), "photo");
        QVERIFY(!r.ok);
        QVERIFY(r.path.isEmpty());
        QVERIFY2(r.error.contains("No space left on device"), qPrintable(r.error));
        // Exactly one occurrence: an error passed up through several layers must not be wrapped in
        // the same sentence twice.
        QCOMPARE(r.error.count("could not be saved"), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.png"});
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep me"));
    }
};

QTEST_MAIN(PhotoLibraryTest)
#include "test_photolibrary.moc"
