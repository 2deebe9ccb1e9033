/*
 * Decides whether the network is usable in two steps: Qt's network-information backend answers if
 * it can, and the kernel's route table decides when it cannot. The system probe returned by
 * makeDefault() runs those steps, while isConnectedToNetwork() works with any probe. Parsing the
 * table is separate from reading the file, so it needs nothing but bytes.
 */
#include "kit/Reachability.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QNetworkInformation>
#include <QThread>

#include <optional>

namespace glint::kit {
namespace {

constexpr unsigned kRouteUp = 0x0001;  // RTF_UP

// std::nullopt when no backend can tell.
std::optional<bool> backendReachable() {
    auto* app = QCoreApplication::instance();
    // The backend is a main-thread object; other threads use the route table.
    if (!app || QThread::currentThread() != app->thread()) return std::nullopt;
    // The static runs the load once, on the first main-thread call; a failed load is remembered
    // and not tried again.
    static bool loaded = QNetworkInformation::loadDefaultBackend();
    if (!loaded) return std::nullopt;
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability)) return std::nullopt;
    const auto state = info->reachability();
    // Unknown becomes "no answer" rather than false, so the route table still gets its say.
    if (state == QNetworkInformation::Reachability::Unknown) return std::nullopt;
    return state == QNetworkInformation::Reachability::Online;
}

bool systemRouteUp() {
    QFile f(QStringLiteral("/proc/net/route"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    return routeTableHasDefaultRoute(f.read(1 << 20));
}

class SystemProbe : public NetworkProbe {
public:
    bool reachable() override {
        if (auto b = backendReachable()) return *b;
        return systemRouteUp();
    }
    bool connectionRequired() override { return false; }
};

}  // namespace

bool routeTableHasDefaultRoute(const QByteArray& table) {
    const QList<QByteArray> lines = table.split('\n');
    // Line 0 is the column header: Iface Destination Gateway Flags ...
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // simplified() folds tabs and padding into single spaces, which makes the column positions
        // fixed. A blank last line yields one field and is skipped below.
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 4) continue;
        if (fields[1] != "00000000") continue;
        bool ok = false;
        // The flags are hexadecimal: "0003" has bit 1 set and counts as up, "0002" does not.
        const unsigned flags = fields[3].toUInt(&ok, 16);
        if (ok && (flags & kRouteUp)) return true;
    }
    return false;
}

std::shared_ptr<NetworkProbe> NetworkProbe::makeDefault() { return std::make_shared<SystemProbe>(); }

bool isConnectedToNetwork(NetworkProbe& probe) { return probe.reachable() && !probe.connectionRequired(); }

}  // namespace glint::kit
