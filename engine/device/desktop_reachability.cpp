/*
 * Folds the system's address list into one record per interface, which Current fetches anew
 * through its lister on each call and searches for the first one fit to count as a connection,
 * keeping nothing between calls.
 */
#include "engine/device/desktop_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace Engine {

std::vector<NetworkInterfaceInfo> ListNetworkInterfaces() {
  std::vector<NetworkInterfaceInfo> found;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_name) continue;
    // getifaddrs gives an entry per address, so an interface with both IPv4 and IPv6 appears more
    // than once; its flags are merged by name.
    auto it = std::find_if(found.begin(), found.end(), [&](const auto& i) { return i.name == entry->ifa_name; });
    if (it == found.end()) {
      found.push_back({entry->ifa_name});
      it = std::prev(found.end());
    }
    it->up = it->up || (entry->ifa_flags & IFF_UP) != 0;
    it->loopback = it->loopback || (entry->ifa_flags & IFF_LOOPBACK) != 0;
    if (entry->ifa_addr && (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6))
      it->hasAddress = true;
  }
  freeifaddrs(list);
  return found;
}

NetworkReachability DesktopReachability::Current() const {
  for (const auto& i : lister_())
    if (i.up && !i.loopback && i.hasAddress) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

}  // namespace Engine
