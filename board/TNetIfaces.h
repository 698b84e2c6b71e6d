#pragma once
#include <string>
#include <vector>

// The IPv4 addresses of the network interfaces, in the order the system
// lists them. On the unit they come from getifaddrs; the host board never
// looks at this machine's interfaces: it lists those of ROOT/board/netif
// (one "NAME ADDRESS" line each; none when the file is missing), and the
// board fault "netif:getifaddrs" makes the list unreadable.
class TNetIfaces {
public:
    struct AddrT {
        std::string name;
        std::string address;  // dotted decimal
    };
    // False when the list could not be read (list then empty).
    static bool IPv4Addresses(std::vector<AddrT>& list);
};
