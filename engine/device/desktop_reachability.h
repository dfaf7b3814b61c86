// Reachability on a desktop: the network counts as reachable (through the local network) when
// any interface other than loopback is up and has an address. A computer has no carrier data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/device/reachability.h"

namespace Engine {

struct NetworkInterfaceInfo {
  std::string name;
  bool up = false;
  bool loopback = false;
  bool hasAddress = false;  // an IPv4 or IPv6 address
};

// The machine's interfaces now (getifaddrs); empty when they cannot be read.
std::vector<NetworkInterfaceInfo> ListNetworkInterfaces();

class DesktopReachability final : public IReachability {
 public:
  using Lister = std::function<std::vector<NetworkInterfaceInfo>()>;
  explicit DesktopReachability(Lister lister = ListNetworkInterfaces) : lister_(std::move(lister)) {}
  NetworkReachability Current() const override;

 private:
  Lister lister_;
};

}  // namespace Engine
