/*
 * Sizes the top-level widget at the start and stretches the navigator over it on each resize,
 * since no layout does so.
 */
#include "kit/MainWindow.h"
#include "kit/Screen.h"
#include "kit/ViewController.h"


namespace glint::kit {
MainWindow::MainWindow(QWidget* parent) : QWidget(parent), navigator_(new Navigator(this)) {
    setWindowTitle(QStringLiteral("Glint"));
    const QSizeF size = defaultWindowSize();
    resize(size.toSize());
    setMinimumSize(320, 568);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    navigator_->setGeometry(rect());
}

}  // namespace glint::kit
