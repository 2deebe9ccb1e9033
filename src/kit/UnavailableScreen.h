#pragma once
// A plain screen for a part of the app that this build does not include yet:
// a title, a short explanation and a way back. Screens that receive an image
// show it, so a hand-off to them is visible rather than lost.
#include "kit/ViewController.h"

#include <QImage>

class QLabel;

namespace glint::kit {

class UnavailableScreen : public ViewController {
    Q_OBJECT
public:
    UnavailableScreen(const QString& title, const QString& message, QWidget* parent = nullptr);
    QImage image() const { return image_; }
    void setImage(const QImage& image);

private:
    void goBack();
    QImage image_;
    QLabel* picture_;
};

}  // namespace glint::kit
