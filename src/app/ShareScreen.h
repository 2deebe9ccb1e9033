#pragma once
// The share screen, last stop of both editing flows. On arrival it saves
// the image as a new file in the photo library (Pictures/Glint) and says
// truthfully whether that worked, shows the image, and offers the share
// menu, a back button and the more-apps button. When the network is
// reachable it asks the rating service whether to show the rating popup;
// the popup leads to the review page or to a feedback mail.
#include "app/RatingList.h"
#include "kit/ViewController.h"

#include <QImage>
#include <QPointer>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QPropertyAnimation;

namespace glint::kit {
class AppContext;
class ImageView;
}

namespace glint::app {

class FadingLabel;

// Where the review page lies (a build setting); stops the program when the
// setting is not a valid web address.
QUrl reviewPageUrl();

class ShareScreen : public kit::ViewController {
    Q_OBJECT
public:
    // Reads the rating service, the app's own details and the network probe
    // from the context.
    explicit ShareScreen(kit::AppContext& context, QWidget* parent = nullptr);
    ~ShareScreen() override;

    QImage shareImage() const { return shareImage_; }
    void setShareImage(const QImage& image) { shareImage_ = image; }

    // What the screen shows and did.
    QString toastText() const;
    double toastOpacity() const;
    QString savedPath() const { return savedPath_; }
    bool saveSucceeded() const { return !savedPath_.isEmpty(); }
    kit::ImageView* shareImageView() const { return shareImageView_; }
    RatingListClient* ratingClient() const { return ratingClient_; }

    // The rating popup.
    QWidget* rateView() const { return rateView_; }
    bool isRateViewHidden() const;
    double rateBottomConstant() const { return rateBottomConstant_; }
    std::optional<int> currentSelectedIndex() const { return currentSelectedIndex_; }
    QAbstractButton* answerButton(int tag) const;
    QPushButton* suggestionButton() const { return suggestionButton_; }
    QLabel* instructionLabel() const { return instructionLabel_; }
    QLabel* instructionLabel2() const { return instructionLabel2_; }
    QLabel* mainInstructionLabel() const { return mainInstruction_; }
    QPushButton* moreButton() const { return moreButton_; }
    QPushButton* shareButton() const { return shareButton_; }
    QPushButton* closeRateButton() const { return closeRateButton_; }
    struct PopupLayout {
        double answerTop = 0;
        double mainInstructionTop = 10;
        double answerWidth = 56;
        double answerHeight = 56;
        double mainInstructionHeight = 44;
    };
    PopupLayout popupLayout() const { return layout_; }

public slots:
    void backClick();
    void shareClick();
    void moreClick(QAbstractButton* sender);
    void cancelRatingPopup();
    void rateToolAction(QAbstractButton* sender);
    void suggestionClick();

    void showRatingPopup();
    void hideRatingPopup();

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildViews();
    void buildRatePopup();
    void prepareRatingPopup();
    void fetchRatingList();
    void fadeToast();
    // Takes the message away at once (a failure's stays up until then).
    void dismissToast();
    void layoutViews();
    void layoutRatePopup();
    void animateRateView(double seconds, double bottomConstant);
    void requestReview();
    void sendFeedbackMail();

    kit::AppContext& context_;
    QImage shareImage_;
    bool hasRatedApp_ = false;  // the user default "isRate", read at load
    QString savedPath_;

    // Outlets
    kit::ImageView* shareImageView_ = nullptr;
    QWidget* topBar_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QPushButton* moreButton_ = nullptr;
    QPushButton* shareButton_ = nullptr;
    FadingLabel* toast_ = nullptr;
    QPointer<QPropertyAnimation> toastFade_;
    QWidget* rateView_ = nullptr;
    QPushButton* closeRateButton_ = nullptr;
    QPointer<QPropertyAnimation> rateFade_;
    QLabel* instructionLabel_ = nullptr;
    QLabel* instructionLabel2_ = nullptr;
    QLabel* mainInstruction_ = nullptr;
    QList<QPushButton*> answerButtons_;
    QList<QLabel*> answerCaptions_;
    QPushButton* suggestionButton_ = nullptr;

    double rateBottomConstant_ = -550;
    PopupLayout layout_;
    std::optional<int> currentSelectedIndex_;
    RatingListClient* ratingClient_ = nullptr;
};

}  // namespace glint::app
