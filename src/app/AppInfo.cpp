/*
 * Turns three build-time strings into optional values and supplies the wording shown in place of a
 * missing one.
 */
#include "app/AppInfo.h"
#include "BuildConfig.h"

namespace glint::app {
namespace {
// Zero length alone counts as missing: "" gives nullopt, while a single space is kept and shown as
// it stands.
std::optional<QString> setting(const char* value) {
    const QString s = QString::fromUtf8(value);
    if (s.isEmpty()) return std::nullopt;
    return s;
}
}  // namespace

AppInfo AppInfo::fromBuild() {
    return {setting(GLINT_DISPLAY_NAME), setting(GLINT_VERSION), setting(GLINT_BUILD_NUMBER)};
}

std::shared_ptr<AppInfo> AppInfo::makeDefault() { return std::make_shared<AppInfo>(fromBuild()); }

QString AppInfo::displayNameOrUnknown() const {
    return displayName.value_or(QStringLiteral("(unknown app name)"));
}
QString AppInfo::shortVersionOrUnknown() const {
    return shortVersion.value_or(QStringLiteral("(unknown app version)"));
}
QString AppInfo::buildNumberOrUnknown() const {
    return buildNumber.value_or(QStringLiteral("(unknown build number)"));
}

}  // namespace glint::app
