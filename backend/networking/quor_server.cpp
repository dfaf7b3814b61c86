/*
 * Supplies one fixed server per environment, pairing the environment value with an address
 * constant from the build settings. Each object is made on the first call to its function, and
 * later calls return a reference to the same one.
 */
#include "backend/networking/quor_server.h"

#include "lumivar/build_settings.h"

namespace Tavrin::Networking {

// Also the fallback when Configure is given a server without an address.
const QuorServer& QuorServer::Production() {
  static const QuorServer server(Environment::Production, BuildSettings::QUOR_SERVER_PRODUCTION);
  return server;
}
const QuorServer& QuorServer::Qa1() {
  static const QuorServer server(Environment::Qa1, BuildSettings::QUOR_SERVER_QA1);
  return server;
}
const QuorServer& QuorServer::Qa2() {
  static const QuorServer server(Environment::Qa2, BuildSettings::QUOR_SERVER_QA2);
  return server;
}
const QuorServer& QuorServer::Staging1() {
  static const QuorServer server(Environment::Staging1, BuildSettings::QUOR_SERVER_STAGING1);
  return server;
}
const QuorServer& QuorServer::Dev1() {
  static const QuorServer server(Environment::Dev1, BuildSettings::QUOR_SERVER_DEV1);
  return server;
}
const QuorServer& QuorServer::Dev2() {
  static const QuorServer server(Environment::Dev2, BuildSettings::QUOR_SERVER_DEV2);
  return server;
}

}  // namespace Tavrin::Networking
