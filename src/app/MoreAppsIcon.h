#pragma once
// The icon of the "more apps" buttons of the home and share screens.
#include <QIcon>

namespace glint::kit { class AssetCatalog; }

namespace glint::app {

// The bundle's "ic_more", or a drawn four-square mark when it is missing.
QIcon moreAppsIcon(const kit::AssetCatalog& assets);

}  // namespace glint::app
