#include "kit/MainWindow.h"
#include "kit/Screen.h"
#include "kit/ViewController.h"

#include <QPointer>

namespace glint::kit {
namespace {
QPointer<MainWindow> g_instance;
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), navigator_(new Navigator(this)) {
    g_instance = this;
    setWindowTitle(QStringLiteral("Glint"));
    const QSizeF size = defaultWindowSize();
    resize(size.toSize());
    setMinimumSize(320, 568);
}

MainWindow* MainWindow::instance() { return g_instance; }

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    navigator_->setGeometry(rect());
}

}  // namespace glint::kit
