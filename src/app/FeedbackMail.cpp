#include "app/FeedbackMail.h"
#include "BuildConfig.h"

#include <QSysInfo>

namespace glint::app {

DeviceInfo DeviceInfo::current() {
    return {QSysInfo::machineHostName(), QSysInfo::prettyProductName(), QSysInfo::productVersion()};
}

QString mailLineValue(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) out.append(c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                                             c == QChar::ParagraphSeparator
                                         ? QChar(' ')
                                         : c);
    return out.simplified();
}

QString feedbackMailSubject(const AppInfo& app) {
    return mailLineValue(app.displayNameOrUnknown()) + QLatin1Char(' ') +
           mailLineValue(app.shortVersionOrUnknown()) + QStringLiteral(" Build ") +
           mailLineValue(app.buildNumberOrUnknown());
}

QString feedbackMailBody(const AppInfo& app, const DeviceInfo& device) {
    auto line = [](const char* label, const QString& value) {
        return QString::fromLatin1(label) + QStringLiteral(" : ") + mailLineValue(value) + QLatin1Char('\n');
    };
    QString body = QStringLiteral("\n\n\n\nPlease tell us precisely what kind of issue you are facing :\n\n"
                                  "DIAGNOSTICS INFORMATION\n");
    body += line("App Name", app.displayNameOrUnknown());
    body += line("Device Name", device.deviceName);
    body += line("System Name", device.systemName);
    body += line("System Version", device.systemVersion);
    body += line("App Version", app.shortVersionOrUnknown());
    body += QStringLiteral("\n**** Do Not Edit *****\n");
    return body;
}

QUrl feedbackMailUrl(const QString& recipient, const QString& subject, const QString& body) {
    QString crlf = body;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QByteArray encoded = "mailto:";
    encoded += QUrl::toPercentEncoding(mailLineValue(recipient), "@");
    encoded += "?subject=" + QUrl::toPercentEncoding(subject);
    encoded += "&body=" + QUrl::toPercentEncoding(crlf);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QString feedbackAddress() { return QString::fromUtf8(GLINT_FEEDBACK_ADDRESS); }

}  // namespace glint::app
