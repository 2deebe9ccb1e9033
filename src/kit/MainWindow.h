#pragma once
// The app's one portrait, phone-shaped window. It holds the Navigator whose
// stack shows the screens.
#include <QWidget>

namespace glint::kit {

class Navigator;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    Navigator* navigator() const { return navigator_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Navigator* navigator_;
};

}  // namespace glint::kit
