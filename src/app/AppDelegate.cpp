#include "app/AppDelegate.h"
#include "imaging/Categories.h"

namespace glint::app {

bool finishLaunchSetup() {
    auto categories = imaging::makeFilterCategories();
    auto models = imaging::makeFilterModelCategories();
    imaging::setFilterCategories(std::move(categories));
    imaging::setFilterModelCategories(std::move(models));
    return true;
}

bool AppDelegate::didFinishLaunching() { return finishLaunchSetup(); }

}  // namespace glint::app
