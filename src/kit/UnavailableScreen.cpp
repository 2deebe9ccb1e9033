/*
 * Lays out a column of title, message, picture and Back button, all children of the screen, so Qt
 * deletes them with it. setImage() keeps the full image for image() and shows only a scaled copy
 * in the label. The button leaves by the way the screen was shown, as a presentation or on a
 * navigation stack.
 */
#include "kit/UnavailableScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace glint::kit {

UnavailableScreen::UnavailableScreen(const QString& title, const QString& message, QWidget* parent)
    : ViewController(parent), picture_(new QLabel(this)) {
    setObjectName("UnavailableScreen");
    setStyleSheet("#UnavailableScreen { background: #101216; }"
                  "QLabel { color: #e8e8ea; }"
                  "QLabel#Title { font-size: 18pt; font-weight: 600; }"
                  "QLabel#Message { color: #a0a4aa; font-size: 11pt; }"
                  "QPushButton { background: #43d5b8; color: #0c0d10; border: none;"
                  " border-radius: 18px; padding: 9px 26px; font-weight: 600; }");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 40, 28, 40);
    layout->setSpacing(14);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName("Title");
    titleLabel->setAlignment(Qt::AlignCenter);
    auto* messageLabel = new QLabel(message, this);
    messageLabel->setObjectName("Message");
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    picture_->setAlignment(Qt::AlignCenter);
    auto* back = new QPushButton(tr("Back"), this);
    connect(back, &QPushButton::clicked, this, &UnavailableScreen::goBack);
    layout->addStretch(1);
    layout->addWidget(titleLabel);
    layout->addWidget(messageLabel);
    // Stretch 2 against 1 for each spacer: the picture area takes the larger share of spare
    // height.
    layout->addWidget(picture_, 2);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void UnavailableScreen::setImage(const QImage& image) {
    image_ = image;
    if (image.isNull()) {
        picture_->clear();
        return;
    }
    // Fits the image inside 260 x 320 without distortion: 1000 x 500 becomes 260 x 130. A smaller
    // image is enlarged.
    picture_->setPixmap(QPixmap::fromImage(image.scaled(260, 320, Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation)));
}

void UnavailableScreen::goBack() {
    // The presenter's dismiss() acts on the screen it presents, which is this one. Shown neither
    // way, the screen ignores the click.
    if (presentingViewController()) {
        presentingViewController()->dismiss(true);
    } else if (isInNavigationStack()) {
        popViewController(true);
    }
}

}  // namespace glint::kit
