/*
 * Keeps the screens in one stack of weak pointers and shows the top one. A ViewController passes
 * its requests to its Navigator, which sets the parent and the links between screens before the
 * stack changes. showTop() then loads the view on first use, sizes it and runs the hooks of the
 * screens that come and go. Screens that leave are hidden first and deleted later by the event
 * loop.
 */
#include "kit/ViewController.h"
#include "kit/Contract.h"

#include <QResizeEvent>
#include <QTimer>

namespace glint::kit {

ViewController::ViewController(QWidget* parent) : QWidget(parent) {
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // sets.
    setAttribute(Qt::WA_StyledBackground, true);
}

ViewController::~ViewController() = default;

void ViewController::loadViewIfNeeded() {
    if (loaded_) return;
    // Set before the hook, so a viewDidLoad() that leads back here does not run twice.
    loaded_ = true;
    viewDidLoad();
}

void ViewController::present(ViewController* controller, bool animated,
                             std::function<void()> completion) {
    if (!controller) contractBreach("present: no screen to present");
    if (!navigator_) contractBreach("present: the presenting screen is not shown");
    navigator_->present(this, controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
    // If A presents B, both A's and B's dismiss() close B. When there is nothing to dismiss, the
    // completion runs at once, inside this call.
    ViewController* target = presented_ ? presented_.data() : this;
    if (!target->navigator_ || !target->presenting_) {
        if (completion) completion();
        return;
    }
    target->navigator_->dismiss(target, animated, std::move(completion));
}

void ViewController::pushViewController(ViewController* controller, bool animated) {
    if (!navigator_ || !inNavigationStack_) contractBreach("push: the screen is not in a navigation stack");
    navigator_->push(controller, animated);
}

void ViewController::popViewController(bool animated) {
    if (!navigator_ || !inNavigationStack_) return;
    navigator_->pop(animated);
}

Navigator::Navigator(QWidget* parent) : QWidget(parent) {}

Navigator::~Navigator() {
    // Children are deleted by QWidget; only the bookkeeping goes.
    stack_.clear();
}

ViewController* Navigator::top() const {
    // An entry turns null when its screen is deleted elsewhere, so the search goes down to the
    // nearest live one.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (*it) return it->data();
    return nullptr;
}

void Navigator::setRoot(ViewController* root, bool inNavigationStack) {
    root->setParent(this);
    root->navigator_ = this;
    root->inNavigationStack_ = inNavigationStack;
    ViewController* previous = top();
    stack_.push_back(root);
    showTop(previous);
}

void Navigator::push(ViewController* controller, bool) {
    if (!controller) contractBreach("push: no screen to push");
    controller->setParent(this);
    controller->navigator_ = this;
    controller->inNavigationStack_ = true;
    ViewController* previous = top();
    stack_.push_back(controller);
    showTop(previous);
}

void Navigator::pop(bool) {
    // The last entry stays, so the window keeps a screen. A presented screen on top is not popped
    // either; it has to be dismissed.
    if (stack_.size() <= 1) return;
    ViewController* leaving = top();
    if (!leaving || !leaving->inNavigationStack_) return;
    leaving->viewWillDisappear();
    stack_.pop_back();
    leaving->hide();
    leaving->viewDidDisappear();
    showTop(nullptr);
    // Deferred because the pop may come from a slot of the leaving screen itself, such as its Back
    // button.
    leaving->deleteLater();
}

void Navigator::present(ViewController* presenter, ViewController* controller, bool,
                        std::function<void()> completion) {
    controller->setParent(this);
    controller->navigator_ = this;
    controller->inNavigationStack_ = false;
    controller->presenting_ = presenter;
    // dismiss() on the presenter finds the screen to close through this link.
    presenter->presented_ = controller;
    ViewController* previous = top();
    stack_.push_back(controller);
    showTop(previous);
    // Runs from the event loop after this call has returned, and is dropped if the navigator is
    // destroyed before that.
    if (completion) QTimer::singleShot(0, this, std::move(completion));
}

void Navigator::dismiss(ViewController* controller, bool, std::function<void()> completion) {
    // Dismissing a screen also dismisses everything presented above it.
    auto it = std::find(stack_.begin(), stack_.end(), QPointer<ViewController>(controller));
    if (it == stack_.end()) {
        if (completion) completion();
        return;
    }
    std::vector<QPointer<ViewController>> leaving(it, stack_.end());
    // Erased before the hooks run, so top() already answers with the screen below. With root, A, B
    // and C on the stack, dismissing A takes down C, then B, then A.
    stack_.erase(it, stack_.end());
    for (auto r = leaving.rbegin(); r != leaving.rend(); ++r) {
        if (!*r) continue;
        (*r)->viewWillDisappear();
        (*r)->hide();
        (*r)->viewDidDisappear();
    }
    if (ViewController* presenter = controller->presenting_) presenter->presented_ = nullptr;
    showTop(nullptr);
    for (auto& vc : leaving)
        if (vc) vc->deleteLater();
    if (completion) QTimer::singleShot(0, this, std::move(completion));
}

void Navigator::showTop(ViewController* previousTop) {
    ViewController* t = top();
    if (!t) return;
    t->loadViewIfNeeded();
    t->setGeometry(rect());
    t->viewWillAppear();
    // pop() and dismiss() pass null here, as they have already run the leaving screen's hooks.
    if (previousTop && previousTop != t) {
        previousTop->viewWillDisappear();
        previousTop->hide();
        previousTop->viewDidDisappear();
    }
    t->show();
    t->raise();
    t->viewDidAppear();
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Hidden screens are resized too, not just the top one.
    for (auto& vc : stack_)
        if (vc) vc->setGeometry(rect());
}

}  // namespace glint::kit
