// The feedback mail: subject and body with their fallbacks, values kept to
// one clean line, and a mailto: address whose every part survives the trip
// through percent-encoding.
#include "app/AppInfo.h"
#include "app/FeedbackMail.h"

#include <QUrlQuery>
#include <QtTest>

using namespace glint::app;

Q_DECLARE_METATYPE(glint::app::AppInfo)

class FeedbackMailTest : public QObject {
    Q_OBJECT
private slots:
    void subject_data() {
        QTest::addColumn<AppInfo>("info");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all known") << AppInfo{QString("Glint"), QString("1.4.2"), QString("88")}
                                   << "Glint 1.4.2 Build 88";
        QTest::newRow("no version") << AppInfo{QString("Glint"), std::nullopt, QString("88")}
                                    << "Glint (unknown app version) Build 88";
        QTest::newRow("nothing known") << AppInfo{}
                                       << "(unknown app name) (unknown app version) Build (unknown build number)";
        QTest::newRow("line breaks flattened") << AppInfo{QString("Gl\nint"), QString("1\r\n2"), QString("3\t")}
                                               << "Gl int 1 2 Build 3";
    }
    void subject() {
        QFETCH(AppInfo, info);
        QFETCH(QString, expected);
        QCOMPARE(feedbackMailSubject(info), expected);
    }

    void bodyListsTheDiagnostics() {
        const AppInfo app{QString("Glint"), std::nullopt, QString("9")};
        const DeviceInfo device{"desk\nBcc: x@evil", "Debian GNU/Linux", "12"};
        const QString body = feedbackMailBody(app, device);
        const QString expected =
            "\n\n\n\nPlease tell us precisely what kind of issue you are facing :\n\n"
            "DIAGNOSTICS INFORMATION\n"
            "App Name : Glint\n"
            "Device Name : desk Bcc: x@evil\n"
            "System Name : Debian GNU/Linux\n"
            "System Version : 12\n"
            "App Version : (unknown app version)\n"
            "\n**** Do Not Edit *****\n";
        QCOMPARE(body, expected);
        // Plain text, no markup.
        QVERIFY(!body.contains('<'));
    }

    void mailtoAddressCarriesEveryPartIntact_data() {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << "Glint 1.0 Build 1" << "Hello\nthere\n";
        QTest::newRow("query delimiters") << "a&b=c?d#e" << "x&subject=forged&cc=someone@else\n";
        QTest::newRow("plus and percent") << "1+1 = 2 %20" << "100% sure + more\n";
        QTest::newRow("non-ASCII") << "Glïnt ✨" << "Grüße\n日本語\n";
    }
    void mailtoAddressCarriesEveryPartIntact() {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        const QUrl url = feedbackMailUrl("feed back+glint@example.org", subject, body);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QString("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), QString("feed back+glint@example.org"));
        const QByteArray encoded = url.toEncoded();
        // Nothing that a mail client could split on stands unencoded.
        for (char c : {' ', '\n', '\r', '#', '+'})
            QVERIFY2(!encoded.contains(c), encoded.constData());
        QCOMPARE(encoded.count('&'), 1);
        QCOMPARE(encoded.count('?'), 1);
        // Decoded part by part, the values come back exactly (line ends as CR LF).
        const QByteArray query = encoded.mid(encoded.indexOf('?') + 1);
        const QList<QByteArray> pairs = query.split('&');
        QCOMPARE(pairs.size(), 2);
        QVERIFY(pairs[0].startsWith("subject="));
        QVERIFY(pairs[1].startsWith("body="));
        QCOMPARE(QUrl::fromPercentEncoding(pairs[0].mid(8)), subject);
        QString crlf = body;
        crlf.replace("\n", "\r\n");
        QCOMPARE(QUrl::fromPercentEncoding(pairs[1].mid(5)), crlf);
    }
};

QTEST_MAIN(FeedbackMailTest)
#include "test_feedbackmail.moc"
