#pragma once
// Whether the network can be reached without first setting up a connection.
// The share screen asks before it requests the rating list.
#include <QByteArray>
#include <memory>

namespace glint::kit {

class NetworkProbe {
public:
    virtual ~NetworkProbe() = default;
    // The internet (any address) can be reached.
    virtual bool reachable() = 0;
    // A connection would first have to be established (dial-up, VPN on demand).
    virtual bool connectionRequired() = 0;

    // The system probe: the platform network-information backend when one
    // loads and knows the state (online means reachable), else a default
    // route that is up in the kernel's routing table. Never requires a
    // connection. What a context hands out unless a test provided another.
    static std::shared_ptr<NetworkProbe> makeDefault();
};

// Reachable and no connection required. Blocks until the probe answers.
bool isConnectedToNetwork(NetworkProbe& probe);

// True when a routing table in the /proc/net/route format holds a default
// route (destination 00000000) whose flags include "up".
bool routeTableHasDefaultRoute(const QByteArray& table);

}  // namespace glint::kit
