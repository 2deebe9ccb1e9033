#pragma once
// A screen: a QWidget controller built in code with life-cycle
// hooks. Screens are shown by the Navigator of the main window, either pushed
// on a navigation stack or presented over the current screen.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace glint::kit {

class Navigator;

class ViewController : public QWidget {
    Q_OBJECT
public:
    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // Presents another screen over this one (the navigator takes ownership).
    void present(ViewController* controller, bool animated = true,
                 std::function<void()> completion = {});
    // Dismisses this screen if it was presented (or the one it presented).
    void dismiss(bool animated = true, std::function<void()> completion = {});

    ViewController* presentingViewController() const { return presenting_; }
    ViewController* presentedViewController() const { return presented_; }
    // The navigator whose stack holds this screen (null when not shown).
    Navigator* navigator() const { return navigator_; }
    // True when the screen sits on a navigation stack (it can push and pop).
    bool isInNavigationStack() const { return inNavigationStack_; }
    void pushViewController(ViewController* controller, bool animated = true);
    void popViewController(bool animated = true);

    void loadViewIfNeeded();

protected:
    // Called once, before the screen is first shown.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

private:
    friend class Navigator;
    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    Navigator* navigator_ = nullptr;
    bool inNavigationStack_ = false;
    bool loaded_ = false;
};

// The main window's stack of screens. Pushed screens and presented screens
// share one visible stack: the top one is shown, the rest wait below.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void setRoot(ViewController* root, bool inNavigationStack);
    ViewController* top() const;
    int depth() const { return int(stack_.size()); }

    void push(ViewController* controller, bool animated);
    void pop(bool animated);
    void present(ViewController* presenter, ViewController* controller, bool animated,
                 std::function<void()> completion);
    void dismiss(ViewController* controller, bool animated, std::function<void()> completion);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTop(ViewController* previousTop);
    std::vector<QPointer<ViewController>> stack_;
};

}  // namespace glint::kit
