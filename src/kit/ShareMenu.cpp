/*
 * Offers copy, save, view and show-in-folder actions for one image, and runs each through
 * perform(). Outcomes normally go through finish(), which shows a toast if there is a message and
 * then calls the caller's callback. Save As completes later, from the file picker's callback, and
 * is written to work even if the menu is gone by then. popUp() creates a self-deleting menu and
 * uses placement() to keep it near its anchor and inside the window.
 */
#include "kit/ShareMenu.h"
#include "kit/AppContext.h"
#include "kit/FilePicker.h"
#include "kit/PhotoLibrary.h"
#include "kit/Toast.h"
#include "kit/UrlOpener.h"

#include <QApplication>

#include <algorithm>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>

namespace glint::kit {

ShareMenu::ShareMenu(const ShareItem& item, AppContext& context, QWidget* parent)
    : QMenu(parent), item_(item), context_(context), toastAnchor_(parent) {
    setObjectName("ShareMenu");
    setStyleSheet(
        "QMenu#ShareMenu { background: #1c2126; color: #f2f5f7; border: 1px solid #2c343b;"
        " border-radius: 10px; padding: 6px; }"
        "QMenu#ShareMenu::item { padding: 9px 22px; border-radius: 6px; font-size: 11pt; }"
        "QMenu#ShareMenu::item:selected { background: #43d5b8; color: #0c1714; }"
        "QMenu#ShareMenu::item:disabled { color: #5d6770; }");
    // action() uses the enum value as an index into actions_, so this list must stay in the order
    // of the enum's values.
    for (ShareAction a : {ShareAction::CopyImage, ShareAction::SaveAs, ShareAction::OpenInViewer,
                          ShareAction::ShowInFolder}) {
        QAction* qa = addAction(title(a));
        connect(qa, &QAction::triggered, this, [this, a] { perform(a); });
        actions_ << qa;
    }
    // Without a saved copy there is no folder to show.
    action(ShareAction::ShowInFolder)->setEnabled(!item_.filePath.isEmpty());
}

QString ShareMenu::title(ShareAction action) {
    switch (action) {
    case ShareAction::CopyImage: return QStringLiteral("Copy Image");
    case ShareAction::SaveAs: return QStringLiteral("Save As...");
    case ShareAction::OpenInViewer: return QStringLiteral("Open in Viewer");
    case ShareAction::ShowInFolder: return QStringLiteral("Show in Folder");
    }
    return {};
}

// value() gives null for an index outside the list instead of failing.
QAction* ShareMenu::action(ShareAction action) const { return actions_.value(int(action)); }

// An empty message means no toast, which is how quiet successes are reported; the callback still
// runs if one was given.
void ShareMenu::finish(const ShareOutcome& outcome, const std::function<void(const ShareOutcome&)>& done) {
    if (!outcome.message.isEmpty()) {
        if (outcome.ok) showToast(toastAnchor_, outcome.message);
        else showFailureToast(toastAnchor_, outcome.message);
    }
    if (done) done(outcome);
}

QString ShareMenu::fileForViewer(QString* error) {
    // The file is checked again because it may have been deleted or moved since it was saved. In
    // that case a fresh copy is made below.
    if (!item_.filePath.isEmpty() && QFileInfo::exists(item_.filePath)) return item_.filePath;
    // No saved copy: the viewer gets one in this run's private temporary
    // folder (readable by the user alone, removed when the program ends).
    static QTemporaryDir runFolder(QDir::temp().filePath(QStringLiteral("glint-view-XXXXXX")));
    if (!runFolder.isValid()) {
        *error = QStringLiteral("No temporary folder for the viewer's copy.");
        return {};
    }
    // The folder is shared by all menus in this run, so the copy relies on saveImage() choosing a
    // name not yet taken there.
    const PhotoSaveResult saved = PhotoLibrary::saveImage(item_.image, runFolder.path(),
                                                          QStringLiteral("glint-share"));
    if (!saved.ok) {
        *error = saved.error;
        return {};
    }
    // Remembering the copy lets the next call return it instead of writing another.
    item_.filePath = saved.path;
    return saved.path;
}

void ShareMenu::perform(ShareAction action, std::function<void(const ShareOutcome&)> done) {
    switch (action) {
    case ShareAction::CopyImage: {
        if (item_.image.isNull()) return finish({false, QStringLiteral("There is no image to copy.")}, done);
        QApplication::clipboard()->setImage(item_.image);
        return finish({true, QStringLiteral("Image copied.")}, done);
    }
    case ShareAction::SaveAs: {
        FilePickerOptions options;
        options.title = QStringLiteral("Save Image As");
        options.directory = PhotoLibrary::picturesDir();
        options.suggestedName = QDir(options.directory).filePath(PhotoLibrary::timestampedBaseName() +
                                                                 QStringLiteral(".png"));
        options.nameFilters = {QStringLiteral("PNG image (*.png)"), QStringLiteral("JPEG image (*.jpg *.jpeg)")};
        // The menu may close and be deleted while the picker is open. The callback therefore holds
        // its own image and guarded pointers to the menu and the anchor, and must not touch
        // members without checking self.
        QPointer<ShareMenu> self(this);
        const QImage image = item_.image;
        QPointer<QWidget> anchor(toastAnchor_);
        context_.service<FilePicker>().pickFileToSave(parentWidget(), options,
                                                      [self, image, anchor, done](const QStringList& paths) {
            // Cancelling the picker is reported as not ok with an empty message, and no toast is
            // shown, so a caller can tell it from a failed save.
            if (paths.isEmpty()) {
                if (done) done({false, QString()});
                return;
            }
            QString path = paths.first();
            // A name typed without a suffix becomes PNG: "photo" is saved as "photo.png". The
            // suffix also selects the format below.
            if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
            ShareOutcome outcome;
            // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed
            // save leaves an existing file at this path as it was.
            QSaveFile file(path);
            // The format comes from the suffix, whatever filter was chosen in the picker. A suffix
            // Qt has no writer for makes write() fail and ends in the error branch.
            QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
            if (QFileInfo(path).suffix().compare("jpg", Qt::CaseInsensitive) == 0 ||
                QFileInfo(path).suffix().compare("jpeg", Qt::CaseInsensitive) == 0)
                writer.setQuality(92);
            if (!file.open(QIODevice::WriteOnly)) {
                outcome = {false, QStringLiteral("Could not save the image: %1").arg(file.errorString())};
            } else if (!writer.write(image)) {
                // Discards the partial data, so it can't be committed over the target.
                file.cancelWriting();
                outcome = {false, QStringLiteral("Could not save the image: %1").arg(writer.errorString())};
            } else if (!file.commit()) {
                outcome = {false, QStringLiteral("Could not save the image: %1").arg(file.errorString())};
            } else {
                outcome = {true, QStringLiteral("Saved as %1.").arg(QFileInfo(path).fileName())};
            }
            // With the menu gone, the same toast and callback steps are done here through the
            // captured anchor.
            if (self) self->finish(outcome, done);
            else {
                if (outcome.ok) showToast(anchor.data(), outcome.message);
                else showFailureToast(anchor.data(), outcome.message);
                if (done) done(outcome);
            }
        });
        return;
    }
    case ShareAction::OpenInViewer: {
        QString error;
        const QString path = fileForViewer(&error);
        if (path.isEmpty()) return finish({false, error}, done);
        if (!context_.service<UrlOpener>().openUrl(QUrl::fromLocalFile(path)))
            return finish({false, QStringLiteral("No program to show images was found.")}, done);
        // No message on success, so opening the viewer raises no toast.
        return finish({true, QString()}, done);
    }
    case ShareAction::ShowInFolder: {
        if (item_.filePath.isEmpty())
            return finish({false, QStringLiteral("The image was not saved, so there is no folder to show.")}, done);
        const QString folder = QFileInfo(item_.filePath).absolutePath();
        if (!context_.service<UrlOpener>().openUrl(QUrl::fromLocalFile(folder)))
            return finish({false, QStringLiteral("The folder %1 could not be opened.").arg(folder)}, done);
        return finish({true, QString()}, done);
    }
    }
}

// Centres the menu on the anchor and prefers the space above it, then below. For a 200x160 menu, a
// 390x844 window at the origin and a 90x40 anchor at (150, 400), x is 194 - 100 = 94 and y is 400
// - 8 - 160 = 232. With the anchor's top at 100, above would be -68, so y becomes 148, below it.
QPoint ShareMenu::placement(const QSize& size, const QRect& anchor, const QRect& window) {
    constexpr int kGap = 8;     // between the menu and the anchor
    constexpr int kMargin = 8;  // between the menu and the window's edges
    const QRect room = window.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // QRect::right() is the last pixel inside, hence the + 1. The max() keeps the upper bound from
    // dropping under the lower one, which std::clamp does not allow; a menu wider than the room
    // starts at its left edge.
    const int x = std::clamp(anchor.center().x() - size.width() / 2, room.left(),
                             std::max(room.left(), room.right() + 1 - size.width()));
    const int above = anchor.top() - kGap - size.height();
    if (above >= room.top()) return {x, above};
    const int below = anchor.bottom() + 1 + kGap;
    if (below + size.height() <= room.bottom() + 1) return {x, below};
    // Neither side has room, so the menu is pushed back inside the window and may cover the
    // anchor.
    return {x, std::clamp(above, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()))};
}

// Needs a non-null anchor, which also becomes the menu's parent. It returns without waiting for a
// choice, and the pointer is good only until the menu closes and deletes itself.
ShareMenu* ShareMenu::popUp(const ShareItem& item, AppContext& context, QWidget* anchor) {
    auto* menu = new ShareMenu(item, context, anchor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QWidget* window = anchor->window();
    // popup() takes screen coordinates, so both rectangles are mapped to global before placement()
    // compares them.
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QRect windowRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The menu has not been shown yet, so sizeHint() stands in for its final size.
    menu->popup(placement(menu->sizeHint(), anchorRect, windowRect));
    return menu;
}

}  // namespace glint::kit
