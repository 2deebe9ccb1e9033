// The rating list against a real HTTP server on 127.0.0.1: strict decoding,
// the rule that decides from the list, error statuses with a body, no
// request when offline or without an address, the transfer deadline, bodies
// too long or cut short, and a share screen closed while its request is still
// out.
#include "app/AppInfo.h"
#include "app/ShareScreen.h"
#include "app/RatingList.h"
#include "kit/ImageView.h"
#include "kit/PhotoLibrary.h"
#include "kit/UserDefaults.h"
#include "kit/ViewController.h"
#include "app/support/AppTestSupport.h"
#include "app/support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QtTest>

using namespace glint;
using glint::app::RatingDecision;

// Lets the decision travel in a QVariant, which is how QSignalSpy stores signal arguments and how
// value<RatingDecision>() reads them back. It has to stand outside any namespace and ahead of that
// use.
Q_DECLARE_METATYPE(glint::app::RatingDecision)

namespace {
// The value of isCheck is pasted in without quotes, so a caller can pass a number, true, null or
// an already quoted string. With "Glint", "QV" and "1" the result is
// {"appName":"Glint","accountName":"QV","isCheck":1}.
QByteArray entry(const char* name, const char* account, const char* isCheck) {
    return QByteArray("{\"appName\":\"") + name + "\",\"accountName\":\"" + account + "\",\"isCheck\":" + isCheck + "}";
}
QByteArray list(std::initializer_list<QByteArray> entries) {
    QByteArrayList l(entries);
    return "[" + l.join(',') + "]";
}

// Runs one request through the client; returns the decision, or None when
// none was reported.
RatingDecision fetchDecision(test::LocalHttpServer& server, bool hasRated, bool* finished = nullptr) {
    app::RatingListClient client;
    // Both spies are connected before the request starts, so a signal sent early is not lost.
    QSignalSpy decided(&client, &app::RatingListClient::decided);
    QSignalSpy done(&client, &app::RatingListClient::finished);
    // When fetch refuses to start there is no finished signal to wait for, so the helper returns
    // at once and leaves the caller's flag as it was.
    if (!client.fetch(server.baseAddress(), "Glint", hasRated)) return RatingDecision::None;
    done.wait(30000);
    // Exactly one finished signal is required. After a timeout the count is 0, so the caller sees
    // false even though the result of the wait is ignored.
    if (finished) *finished = done.count() == 1;
    // None stands for "no decided signal came"; otherwise this is the first argument of the first
    // signal.
    return decided.isEmpty() ? RatingDecision::None : decided.first().first().value<RatingDecision>();
}
}  // namespace

class RatingListTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedUserFolders> folders_;
    std::unique_ptr<kit::AppContext> context_;

private slots:
    void initTestCase() {
        // Created once and held for the whole run, because the share screen tests save images and
        // change user defaults.
        folders_ = std::make_unique<test::IsolatedUserFolders>();
    }
    void init() {
        context_ = std::make_unique<kit::AppContext>();
        // The app name has to equal the appName in the test lists, since the match is exact; a
        // share screen under another name would find no entry.
        context_->provide(std::make_shared<app::AppInfo>(app::AppInfo{QString("Glint"), QString("1.2"), QString("7")}));
    }

    void decisionFromTheServer_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasRated");
        QTest::addColumn<int>("expected");
        // The decisions are passed as int, so the data column and the failure message work with
        // plain numbers.
        const int show = int(RatingDecision::Show), hide = int(RatingDecision::Hide), none = int(RatingDecision::None);
        // Show needs both isCheck equal to 1 and a user who has not rated. With a matching entry,
        // the other rows with a valid list give Hide; without one, nothing is decided.
        QTest::newRow("asks, not rated") << 200 << list({entry("Glint", "QV", "1")}) << false << show;
        QTest::newRow("asks, already rated") << 200 << list({entry("Glint", "QV", "1")}) << true << hide;
        QTest::newRow("does not ask") << 200 << list({entry("Glint", "QV", "0")}) << false << hide;
        QTest::newRow("other value asks nothing") << 200 << list({entry("Glint", "QV", "2")}) << false << hide;
        // An entry for another account is passed over, not taken as a "no": its 0 does not stop
        // the search for the matching 1.
        QTest::newRow("other account first, then QV")
            << 200 << list({entry("Glint", "XY", "0"), entry("Glint", "QV", "1")}) << false << show;
        // The search ends at the first entry that matches app and account, so the later 1 is never
        // considered.
        QTest::newRow("only the first entry counts")
            << 200 << list({entry("Glint", "QV", "0"), entry("Glint", "QV", "1")}) << false << hide;
        QTest::newRow("other apps only") << 200 << list({entry("Other", "QV", "1")}) << false << none;
        QTest::newRow("name match is exact") << 200 << list({entry("glint", "QV", "1")}) << false << none;
        QTest::newRow("account match is exact") << 200 << list({entry("Glint", "qv", "1")}) << false << none;
        QTest::newRow("extra keys are ignored")
            << 200 << QByteArray(R"([{"appName":"Glint","accountName":"QV","isCheck":1,"extra":[1,2]}])") << false << show;
        // JSON has a single number type, so 1.0 is the whole number 1 and is accepted, while 1.5
        // below is not.
        QTest::newRow("whole-number float") << 200 << list({entry("Glint", "QV", "1.0")}) << false << show;
        QTest::newRow("isCheck as a string rejects the list")
            << 200 << list({entry("Glint", "QV", "\"1\"")}) << false << none;
        QTest::newRow("isCheck fractional") << 200 << list({entry("Glint", "QV", "1.5")}) << false << none;
        QTest::newRow("isCheck boolean") << 200 << list({entry("Glint", "QV", "true")}) << false << none;
        QTest::newRow("isCheck null") << 200 << list({entry("Glint", "QV", "null")}) << false << none;
        // The first entry alone would give Show. The second lacks isCheck, and the expected None
        // shows that the list is checked in full before it is used.
        QTest::newRow("a bad entry elsewhere rejects all")
            << 200 << list({entry("Glint", "QV", "1"), QByteArray(R"({"appName":"X","accountName":"QV"})")}) << false << none;
        QTest::newRow("appName a number")
            << 200 << QByteArray(R"([{"appName":5,"accountName":"QV","isCheck":1}])") << false << none;
        QTest::newRow("entry not an object") << 200 << QByteArray(R"([["Glint","QV",1]])") << false << none;
        QTest::newRow("object, not array")
            << 200 << QByteArray(R"({"appName":"Glint","accountName":"QV","isCheck":1})") << false << none;
        QTest::newRow("empty array") << 200 << QByteArray("[]") << false << none;
        QTest::newRow("empty body") << 200 << QByteArray() << false << none;
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << false << none;
        // chopped(2) takes off the closing }] and leaves the single entry unfinished.
        QTest::newRow("truncated JSON") << 200 << list({entry("Glint", "QV", "1")}).chopped(2) << false << none;
        // The status does not count, just the body: a valid list decides under 404 or 500 too, and
        // the last row gives None because its text is not JSON.
        QTest::newRow("HTTP 404 with a valid body") << 404 << list({entry("Glint", "QV", "1")}) << false << show;
        QTest::newRow("HTTP 500 with a valid body") << 500 << list({entry("Glint", "QV", "0")}) << false << hide;
        QTest::newRow("HTTP 404 with a page") << 404 << QByteArray("Not Found") << false << none;
    }
    void decisionFromTheServer() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, hasRated);
        QFETCH(int, expected);
        test::LocalHttpServer server;
        QVERIFY(server.start());
        server.respondWith(status, body);
        bool finished = false;
        QCOMPARE(int(fetchDecision(server, hasRated, &finished)), expected);
        // The finished signal is expected in every row, also where nothing is decided, so that a
        // waiting caller can rely on it.
        QVERIFY(finished);
        // The whole list is compared, so a second request, such as a retry after an error status,
        // would fail here too.
        QCOMPARE(server.requestPaths(), QList<QByteArray>{"/ratingapi.php"});
    }

    void addressOfTheList_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host only") << "http://rating.example/" << "http://rating.example/ratingapi.php";
        // The slash is added when the base lacks one, and the sub path row shows that the last
        // path part is kept and not replaced, as plain relative URL resolution would do.
        QTest::newRow("no trailing slash") << "https://rating.example" << "https://rating.example/ratingapi.php";
        QTest::newRow("sub path") << "https://rating.example/api" << "https://rating.example/api/ratingapi.php";
        QTest::newRow("empty") << "" << "";
        // Bases that are not http or https give an empty URL, the same result as an empty base.
        QTest::newRow("not a web address") << "ftp://rating.example/" << "";
        QTest::newRow("garbage") << "not an address" << "";
    }
    void addressOfTheList() {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(app::ratingListUrl(base).toString(), expected);
    }

    void shareScreenFollowsTheDecision_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("rated");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<double>("bottom");
        // A bottom of 0 has the rating view in place, and -550 keeps it off its place while
        // hidden. No decision leaves the same state as Hide, so the screen starts out hidden.
        QTest::newRow("shown") << list({entry("Glint", "QV", "1")}) << false << true << 0.0;
        QTest::newRow("hidden: already rated") << list({entry("Glint", "QV", "1")}) << true << false << -550.0;
        QTest::newRow("hidden: not asked") << list({entry("Glint", "QV", "0")}) << false << false << -550.0;
        QTest::newRow("no entry: stays hidden") << list({entry("Else", "QV", "1")}) << false << false << -550.0;
    }
    void shareScreenFollowsTheDecision() {
        QFETCH(QByteArray, body);
        QFETCH(bool, rated);
        QFETCH(bool, visible);
        QFETCH(double, bottom);
        test::LocalHttpServer server;
        QVERIFY(server.start());
        server.respondWith(200, body);
        context_->service<app::RatingService>().baseAddress = server.baseAddress();
        test::setNetworkReachable(*context_, true);
        // The address, the network state and the rated flag are all set before the screen is
        // presented, since presenting it starts the request.
        kit::UserDefaults::setValue("isRate", rated);

        kit::Navigator nav;
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        auto* share = new app::ShareScreen(*context_);
        share->setShareImage(test::naturalImage(60, 80));
        home->present(share);
        // The client exists as soon as present returns, so the wait below has something to watch.
        QVERIFY(share->ratingClient());
        QTRY_VERIFY_WITH_TIMEOUT(!share->ratingClient()->isRunning(), 30000);
        // Lets events that are still queued when the client stops running reach the screen before
        // its state is read.
        QCoreApplication::processEvents();
        QCOMPARE(!share->isRateViewHidden(), visible);
        QCOMPARE(share->rateBottomConstant(), bottom);
        QCOMPARE(server.requestCount(), 1);
        // The key outlives this test, so it is removed for the tests that follow; each row here
        // sets its own value at the start.
        kit::UserDefaults::remove("isRate");
    }

    void noRequestOfflineOrWithoutAddress_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("withAddress");
        QTest::newRow("offline") << false << true;
        QTest::newRow("no address set") << true << false;
    }
    void noRequestOfflineOrWithoutAddress() {
        QFETCH(bool, online);
        QFETCH(bool, withAddress);
        test::LocalHttpServer server;
        QVERIFY(server.start());
        // The server stands ready with a list that would show the rating view, so a request sent
        // by mistake would also be seen on the screen.
        server.respondWith(200, list({entry("Glint", "QV", "1")}));
        context_->service<app::RatingService>().baseAddress = withAddress ? server.baseAddress() : QString();
        test::setNetworkReachable(*context_, online);

        kit::Navigator nav;
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        auto* share = new app::ShareScreen(*context_);
        share->setShareImage(test::naturalImage(60, 80));
        home->present(share);
        QTest::qWait(300);
        // Counts connections, not requests: even opening one without sending anything would fail
        // the test.
        QCOMPARE(server.connectionCount(), 0);
        QVERIFY(share->isRateViewHidden());
        // The screen still does its main work.
        QVERIFY(share->saveSucceeded());
        QCOMPARE(share->toastText(), QString("Image saved successfully in Photos."));
        // The image keeps its 60x80 size, so saving and showing it do not depend on the rating
        // request.
        QCOMPARE(share->shareImageView()->image().size(), QSize(60, 80));
    }

    void aStalledTransferIsGivenUp() {
        test::LocalHttpServer server;
        QVERIFY(server.start());
        server.respondWith(200, list({entry("Glint", "QV", "1")}));
        // The server takes the request but keeps back its answer until release, so the client's
        // own deadline has to end the transfer.
        server.hold();
        app::RatingListClient client;
        QCOMPARE(client.transferTimeout(), 15000);
        // The default of 15 seconds is checked just above and then shortened, so that the test
        // does not have to sit through it.
        client.setTransferTimeout(300);
        QSignalSpy decided(&client, &app::RatingListClient::decided);
        QSignalSpy done(&client, &app::RatingListClient::finished);
        QVERIFY(client.fetch(server.baseAddress(), "Glint", false));
        QVERIFY(done.wait(30000));
        // Giving up is reported through finished alone; a timeout is not turned into Hide.
        QVERIFY(decided.isEmpty());
        QVERIFY(!client.isRunning());
        // A late answer changes nothing.
        server.release();
        QTest::qWait(100);
        QVERIFY(decided.isEmpty());
    }

    // A rating list is a few hundred bytes: a reply that is too long, never
    // ends, trickles past the deadline or is cut short is no answer, even
    // when a valid list came first.
    void aBadTransferDecidesNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("intervalMs");
        // This list alone would give Show, so a row without a decision was rejected for its
        // transfer and not for its contents.
        const QByteArray valid = list({entry("Glint", "QV", "1")});
        // 2 << 20 is 2,097,152 spaces. Spaces after the array are valid JSON, so the body would
        // still parse and its length is the one thing against it.
        QTest::newRow("declared over 1 MB") << valid + QByteArray(2 << 20, ' ') << 0 << QByteArray() << 0;
        QTest::newRow("endless") << valid << 0 << QByteArray(64 * 1024, ' ') << 1;
        // A byte every 100 ms means the line is never silent for 1500 ms: about 15 bytes arrive by
        // then. A timeout that starts again with each byte would never fire, so the deadline has
        // to cover the whole transfer.
        QTest::newRow("a byte every 100 ms") << valid << 0 << QByteArray(" ") << 100;
        // The full list does arrive here, but the reply ends 100 bytes early, so the client must
        // not use what it has read before the transfer is complete.
        QTest::newRow("cut short") << valid << 100 << QByteArray() << 0;
    }
    void aBadTransferDecidesNothing() {
        QFETCH(QByteArray, body);
        QFETCH(int, missing);
        QFETCH(QByteArray, chunk);
        QFETCH(int, intervalMs);
        test::LocalHttpServer server;
        QVERIFY(server.start());
        server.respondWith(200, body);
        server.cutShortBy(missing);
        // An empty chunk marks the rows without streaming; their reply is just the body.
        if (!chunk.isEmpty()) server.streamAfterBody(chunk, intervalMs);
        app::RatingListClient client;
        client.setTransferTimeout(1500);  // the whole transfer, not only silence
        QSignalSpy decided(&client, &app::RatingListClient::decided);
        QSignalSpy done(&client, &app::RatingListClient::finished);
        // The endless rows never end by themselves: the client ends them.
        QVERIFY(client.fetch(server.baseAddress(), "Glint", false));
        QVERIFY(done.wait(30000));
        QVERIFY(decided.isEmpty());
        // The client must have stopped by itself by now. The bound below, 8 << 20 or 8,388,608
        // bytes, leaves room above the 1 MB limit for data already under way in buffers.
        QVERIFY(!client.isRunning());
        // An endless body is not read much past the limit.
        QVERIFY2(server.bytesStreamed() < 8 << 20, qPrintable(QString::number(server.bytesStreamed())));
    }

    void closingTheScreenDuringTheRequest() {
        test::LocalHttpServer server;
        QVERIFY(server.start());
        server.respondWith(200, list({entry("Glint", "QV", "1")}));
        // Holding the answer keeps the request open, so the screen is sure to close while it is
        // still waiting.
        server.hold();
        context_->service<app::RatingService>().baseAddress = server.baseAddress();
        test::setNetworkReachable(*context_, true);

        kit::Navigator nav;
        nav.resize(390, 844);
        auto* home = new kit::ViewController;
        nav.setRoot(home, true);
        // A QPointer turns null when the screen is destroyed, so the test can watch for that
        // without touching freed memory.
        QPointer<app::ShareScreen> share = new app::ShareScreen(*context_);
        share->setShareImage(test::naturalImage(60, 80));
        home->present(share);
        // Waits until the server has the request; closing earlier could cancel it before it was
        // sent, and nothing would be abandoned.
        QTRY_COMPARE_WITH_TIMEOUT(server.requestCount(), 1, 30000);
        share->dismiss(false);
        // The screen may be deleted later through the event loop, so this waits instead of
        // checking right after dismiss.
        QTRY_VERIFY(share.isNull());
        // The request went with the screen: the server sees the client leave.
        QTRY_COMPARE_WITH_TIMEOUT(server.abandonedCount(), 1, 30000);
        // The late answer is let go with the screen already destroyed; the wait after it gives any
        // leftover handler time to run and show itself.
        server.release();
        QTest::qWait(200);
        // The screen below is on top again, and the late answer has not changed that.
        QCOMPARE(nav.top(), home);
    }
};

QTEST_MAIN(RatingListTest)
#include "test_ratinglist.moc"
