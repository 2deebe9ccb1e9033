#pragma once
// What the app says about itself in the rating rule and the feedback mail:
// its display name, version and build number. Each may be missing (an
// empty optional); readers then use their "(unknown ...)" wording.
#include <QString>
#include <memory>
#include <optional>

namespace glint::app {

struct AppInfo {
    std::optional<QString> displayName;
    std::optional<QString> shortVersion;
    std::optional<QString> buildNumber;

    // The values fixed at build time (empty settings count as missing):
    // what a context hands out unless a test provided other values.
    static AppInfo fromBuild();
    static std::shared_ptr<AppInfo> makeDefault();

    QString displayNameOrUnknown() const;
    QString shortVersionOrUnknown() const;
    QString buildNumberOrUnknown() const;
};

}  // namespace glint::app
