// QuorNetworking::Server: the backend server requests are addressed to — an https base address
// ending in "/" and its environment. The (uri) form is a Custom server. The predefined servers
// take their addresses from the build settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumivar/build_settings.h"

namespace Tavrin::Networking {

enum class QuorNetworkingEnvironment : std::int32_t {
  Production = 0,
  Qa1 = 1,
  Qa2 = 2,
  Staging1 = 3,
  Dev1 = 4,
  Dev2 = 5,
  Custom = 6
};

class QuorServer {
 public:
  using Environment = QuorNetworkingEnvironment;

  QuorServer() = default;
  QuorServer(Environment environment, std::optional<std::string> uri)
      : _environment(environment), _uri(std::move(uri)) {}
  explicit QuorServer(std::string uri) : _environment(Environment::Custom), _uri(std::move(uri)) {}

  const std::optional<std::string>& Uri() const { return _uri; }
  Environment GetEnvironment() const { return _environment; }
  bool Equals(const QuorServer& other) const { return _environment == other._environment && _uri == other._uri; }
  bool operator==(const QuorServer& other) const { return Equals(other); }

  static const QuorServer& Production() {
    return Predefined<Environment::Production>(BuildSettings::QUOR_SERVER_PRODUCTION);
  }
  static const QuorServer& Qa1() { return Predefined<Environment::Qa1>(BuildSettings::QUOR_SERVER_QA1); }
  static const QuorServer& Qa2() { return Predefined<Environment::Qa2>(BuildSettings::QUOR_SERVER_QA2); }
  static const QuorServer& Staging1() { return Predefined<Environment::Staging1>(BuildSettings::QUOR_SERVER_STAGING1); }
  static const QuorServer& Dev1() { return Predefined<Environment::Dev1>(BuildSettings::QUOR_SERVER_DEV1); }
  static const QuorServer& Dev2() { return Predefined<Environment::Dev2>(BuildSettings::QUOR_SERVER_DEV2); }

 private:
  // Header-only and at the bottom of the SDK, so that the core's options can name servers.
  template <Environment E>
  static const QuorServer& Predefined(const char* uri) {
    static const QuorServer server(E, uri);
    return server;
  }

  Environment _environment = Environment::Production;
  std::optional<std::string> _uri;
};

}  // namespace Tavrin::Networking
