#pragma once
// The home screen: two entry buttons, one for the photo editor (tag 200)
// and one for text on a photo (tag 201). Either opens the photo-source
// sheet ("Image Playground", "Load From Files", "Gallery", "Camera"); the
// photo a source returns opens the screen of the chosen flow, made by the
// app context with the picture. "Camera" opens the camera screen in the
// editor flow and the capture screen in the text flow. The more-apps button opens the maker's
// page in the browser.
#include "app/ActionSheet.h"
#include "app/PhotoSources.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace glint::kit { class ImageView; }

namespace glint::app {

class HomeScreen : public PhotoSources,
                       public ImageVideoMediaPickerDelegate,
                       public ImagePlayGroundPostProcessingDelegate,
                       public FileMediaPickerDelegate {
    Q_OBJECT
public:
    explicit HomeScreen(kit::AppContext& context, QWidget* parent = nullptr);

    // The background asset for a view of that height in points.
    static QString backgroundAssetName(double viewHeight);

    bool textOnPhotoSelected() const { return textOnPhotoSelected_; }
    // The asset the background was loaded from at load.
    QString backgroundName() const { return backgroundName_; }
    QAbstractButton* entryButton(int tag) const;
    QPushButton* moreAppsButton() const { return moreAppsButton_; }
    // The photo-source sheet while it is shown.
    ActionSheet* photoSourceSheet() const { return sheet_; }

    // Both entry buttons' action, told apart by the sender's tag.
    void entryAction(QAbstractButton* sender);
    void entryAction(int tag);
    void moreAppsAction();

    void showPhotoSourceSheet();
    void openImagePlayground();
    void openFilesPicker();
    void openCamera();
    // Opens the editor or the text screen with the photo, by the current flow.
    void openImageScreen(const QImage& image);

    // ImageVideoMediaPickerDelegate
    void didPickImage(const QImage& image) override;
    void didPickVideo(const QUrl& url) override;
    void didCancelPicking() override;
    // ImagePlayGroundPostProcessingDelegate
    void didReceivePlaygroundImage(const QImage& image) override;
    void didCancelPlayground() override;
    // FileMediaPickerDelegate
    void didPickFiles(const QList<MediaItem>& items) override;
    void didCancelFilePicking() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();
    QPushButton* makeEntryButton(int tag, const QString& title, const QString& subtitle, bool primary);

    // Outlets
    QPushButton* moreAppsButton_ = nullptr;
    kit::ImageView* background_ = nullptr;
    QWidget* header_ = nullptr;
    QWidget* entries_ = nullptr;
    QPushButton* editorButton_ = nullptr;
    QPushButton* textButton_ = nullptr;

    bool textOnPhotoSelected_ = true;
    QString backgroundName_;
    QPointer<ActionSheet> sheet_;
};

// The address of the maker's page (a build setting); stops the program
// when the setting is not a valid web address.
QUrl makerPageUrl();

}  // namespace glint::app
