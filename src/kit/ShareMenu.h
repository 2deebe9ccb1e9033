#pragma once
// Sharing a finished image on the desktop: a small menu with "Copy Image",
// "Save As...", "Open in Viewer" and "Show in Folder". Each action reports
// its outcome as a toast over the menu's parent. Save As asks the context's
// file picker; the viewer and the folder open through its URL opener.
#include <QImage>
#include <QMenu>
#include <QString>
#include <functional>

namespace glint::kit {

class AppContext;

enum class ShareAction { CopyImage, SaveAs, OpenInViewer, ShowInFolder };

struct ShareItem {
    QImage image;
    QString filePath;  // where the image already lies on disk, if anywhere
};

struct ShareOutcome {
    bool ok = false;
    QString message;  // what the toast said
};

class ShareMenu : public QMenu {
    Q_OBJECT
public:
    ShareMenu(const ShareItem& item, AppContext& context, QWidget* parent);

    static QString title(ShareAction action);
    QAction* action(ShareAction action) const;

    // Runs one action as its menu entry does. Save As finishes after the
    // file picker answered; `done` runs once the outcome is known.
    void perform(ShareAction action, std::function<void(const ShareOutcome&)> done = {});

    // Builds the menu and pops it up at `anchor` (see placement); it
    // deletes itself when closed.
    static ShareMenu* popUp(const ShareItem& item, AppContext& context, QWidget* anchor);

    // Where a menu of `size` opens for an anchor, all in one coordinate
    // system: above the anchor and centred on it, else below it, never past
    // the window's edges. Only when neither side has room does it overlap
    // the anchor.
    static QPoint placement(const QSize& size, const QRect& anchor, const QRect& window);

private:
    void finish(const ShareOutcome& outcome, const std::function<void(const ShareOutcome&)>& done);
    QString fileForViewer(QString* error);
    ShareItem item_;
    AppContext& context_;
    QWidget* toastAnchor_;
    QList<QAction*> actions_;
};

}  // namespace glint::kit
