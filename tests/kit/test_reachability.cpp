// Whether the network can be reached: the probe's answer and the routing
// table fallback.
#include "kit/Reachability.h"

#include <QtTest>

using namespace glint::kit;

namespace {
// Returns two fixed answers, so isConnectedToNetwork can be checked without touching a real
// network. The routing table tests work the same way, passing the table in as text.
class FakeProbe : public NetworkProbe {
public:
    FakeProbe(bool r, bool c) : r_(r), c_(c) {}
    bool reachable() override { return r_; }
    bool connectionRequired() override { return c_; }
private:
    bool r_, c_;
};
}  // namespace

class ReachabilityTest : public QObject {
    Q_OBJECT
private slots:
    void reachabilityFromProbe_data() {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("connectionRequired");
        QTest::addColumn<bool>("connected");
        // The four rows are all the combinations of the two answers: connected holds only when
        // reachable is true and connectionRequired is false.
        QTest::newRow("online") << true << false << true;
        QTest::newRow("needs a connection first") << true << true << false;
        QTest::newRow("offline") << false << false << false;
        QTest::newRow("offline, connection required") << false << true << false;
    }

    void reachabilityFromProbe() {
        QFETCH(bool, reachable);
        QFETCH(bool, connectionRequired);
        QFETCH(bool, connected);
        FakeProbe probe(reachable, connectionRequired);
        QCOMPARE(isConnectedToNetwork(probe), connected);
    }

    void defaultRoute_data() {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<bool>("found");
        const QByteArray header =
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        // Destination 00000000 marks the default route, and the lowest bit of the flags says the
        // route is up: 0003 has it set.
        QTest::newRow("default route up") << header + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                          << true;
        // This route is up as well, but its destination is not zero, so it leads only to its own
        // network.
        QTest::newRow("only a local network") << header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                                              << false;
        // Differs from the first row only in the flags: 0002 lacks the lowest bit, so a zero
        // destination alone is not enough.
        QTest::newRow("default route down") << header + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"
                                            << false;
        // The column titles must not be taken for a route.
        QTest::newRow("header only") << header << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void defaultRoute() {
        QFETCH(QByteArray, table);
        QFETCH(bool, found);
        QCOMPARE(routeTableHasDefaultRoute(table), found);
    }
};

QTEST_GUILESS_MAIN(ReachabilityTest)
#include "test_reachability.moc"
