// ProxyChoice: which proxy a send uses. With the workaround flag clear, none at all. With it set:
// on Android the runtime's "http.proxyHost"/"http.proxyPort" properties; elsewhere the system's
// proxy from the environment (https_proxy / http_proxy / all_proxy by the base address's scheme)
// unless no_proxy bypasses the base address's host.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Tavrin::Networking {

using EnvironmentLookup = std::function<std::optional<std::string>(const char*)>;

class ProxyChoice {
 public:
  // Fails with std::invalid_argument for an unparsable proxy port.
  static std::optional<std::string> For(const std::string& baseUri, bool useProxyWorkaround,
                                        const EnvironmentLookup& environment);
  // Whether a no_proxy list ("a.example,.b.example,*") names `host`.
  static bool Bypasses(const std::string& noProxy, const std::string& host);
};

}  // namespace Tavrin::Networking
