#pragma once
// The feedback mail: a subject naming the app, a plain-text body with
// diagnostics, and the mailto: address that opens it in the user's mail
// client. Every value placed in the mail is reduced to one line of
// printable text, and every part of the address is percent-encoded.
#include "app/AppInfo.h"

#include <QString>
#include <QUrl>

namespace glint::app {

struct DeviceInfo {
    QString deviceName;     // the machine's host name
    QString systemName;     // "Debian GNU/Linux"
    QString systemVersion;  // "12"
    static DeviceInfo current();
};

// "<name> <version> Build <build>", each with its "(unknown ...)" fallback.
QString feedbackMailSubject(const AppInfo& app);
QString feedbackMailBody(const AppInfo& app, const DeviceInfo& device);
// mailto:<recipient>?subject=...&body=... ; the body's lines end in CR LF.
QUrl feedbackMailUrl(const QString& recipient, const QString& subject, const QString& body);

// A value as it may stand in one line of the mail: control characters
// (line breaks included) become spaces, surrounding space goes.
QString mailLineValue(const QString& value);

// The feedback address (a build setting).
QString feedbackAddress();

}  // namespace glint::app
