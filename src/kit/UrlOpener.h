#pragma once
// Opening addresses outside the app: web pages in the browser, mailto:
// addresses in the mail client, files and folders in their default viewer.
// The opener is a service of the app context; tests provide one that
// records on their own context.
#include <QList>
#include <QUrl>
#include <memory>

namespace glint::kit {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address could not be handed to any program (for
    // mailto: also when no mail client is set up).
    virtual bool openUrl(const QUrl& url) = 0;

    // The system opener.
    static std::shared_ptr<UrlOpener> makeDefault();
};

// The system opener. mailto: addresses are refused up front when the
// desktop reports no handler for them; everything else goes to
// QDesktopServices.
class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
    // Whether the desktop names a program for the scheme (true when it
    // cannot tell).
    static bool hasHandlerForScheme(const QString& scheme);
};

// Records every address and answers with a fixed result (tests, demos).
class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(bool result = true) : result(result) {}
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return result;
    }
    bool result;
    QList<QUrl> opened;
};

}  // namespace glint::kit
