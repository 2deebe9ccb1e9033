/*
 * Launch hands its work to a free function that builds both tables as locals and then moves them
 * into the context's shared service in one call.
 */
#include "app/AppDelegate.h"
#include "imaging/Categories.h"
#include "kit/AppContext.h"
#include "kit/AssetCatalog.h"

namespace glint::app {

bool finishLaunchSetup(kit::AppContext& context) {
    auto categories = imaging::makeFilterCategories();
    auto models = imaging::makeFilterModelCategories(context.service<kit::AssetCatalog>());
    context.service<imaging::FilterTables>().assign(std::move(categories), std::move(models));
    return true;
}

bool AppDelegate::didFinishLaunching() { return finishLaunchSetup(context_); }

}  // namespace glint::app
