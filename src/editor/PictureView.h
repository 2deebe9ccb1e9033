#pragma once
// The editor's picture, fitted into its area. A working image can hold more
// pixels than the area shows (a wide window with a tool panel up shows it
// smaller); there the view draws a copy reduced to the pixels it covers, the
// way previews reduce the picture (an area average), so the
// committed picture and a preview look alike and fine detail never turns to
// moire. A picture at about its own pixels is drawn pixel for pixel on
// whole device pixels: a capture of the area at the picture's size is the
// picture itself, not a resampling of it.
#include "kit/ImageView.h"

namespace glint::editor {

class PictureView : public kit::ImageView {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The reduced copy last drawn, for the image and pixel size it was made for.
    QImage reduced_;
    qint64 reducedOf_ = 0;
};

}  // namespace glint::editor
