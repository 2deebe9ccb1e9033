/*
 * Hands addresses to the desktop, and for mailto: first asks xdg-mime whether a handler is set.
 * That query blocks the calling thread, for about four seconds at worst if the tool hangs.
 */
#include "kit/UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace glint::kit {
std::shared_ptr<UrlOpener> UrlOpener::makeDefault() { return std::make_shared<DesktopUrlOpener>(); }

bool DesktopUrlOpener::hasHandlerForScheme(const QString& scheme) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return true;  // cannot tell: let the opener try
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/") + scheme});
    // A tool that hangs or does not start counts as "cannot tell", so the address is still tried.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    if (!url.isValid()) return false;
    if (url.scheme() == QLatin1String("mailto") && !hasHandlerForScheme(QStringLiteral("mailto")))
        return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace glint::kit
