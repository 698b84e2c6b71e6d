/*
 * Collects pairs of interface name and IPv4 address from a source picked at build time, the
 * board's file or getifaddrs. Both pass through Dotted, so addresses have one form, and an
 * interface with several addresses appears once for each.
 */
#include "TNetIfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "TBoard.h"
#include "TBoardHooks.h"

namespace {

// Only a well-formed address is listed, written back in the system's form.
bool Dotted(const in_addr& a, std::string& out) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &a, text, sizeof text) == nullptr) return false;
    out = text;
    return true;
}

}  // namespace

bool TNetIfaces::IPv4Addresses(std::vector<AddrT>& list) {
    list.clear();
#ifdef ZPK_HOST_BOARD
    if (TBoardHooks::Armed("netif:getifaddrs")) return false;
    std::ifstream in(TBoard::StatePath("netif"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        AddrT a;
        std::string text;
        in_addr addr{};
        if (!(ls >> a.name >> text) || inet_pton(AF_INET, text.c_str(), &addr) != 1) continue;
        if (Dotted(addr, a.address)) list.push_back(a);
    }
    return true;
#else
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    for (const ifaddrs* i = all; i != nullptr; i = i->ifa_next) {
        // An interface can come without an address, so the pointer is tested before the family.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET || i->ifa_name == nullptr) continue;
        AddrT a;
        a.name = i->ifa_name;
        sockaddr_in in{};
        std::memcpy(&in, i->ifa_addr, sizeof in);
        if (Dotted(in.sin_addr, a.address)) list.push_back(a);
    }
    freeifaddrs(all);
    return true;
#endif
}
