/*
 * Hands out clients keyed by the exact address text, so two spellings of one address get separate
 * clients.
 */
#include "backend/networking/network_client_factory.h"

namespace Tavrin::Networking {

NetworkClientFactory::NetworkClientFactory(std::shared_ptr<IAuthenticator> authenticator,
                                           NetworkClientSettings settings)
    : _authenticator(std::move(authenticator)),
      _defaultSerializer(std::make_shared<DefaultJsonSerializer>()),
      _settings(std::move(settings)) {}

NetworkClient& NetworkClientFactory::operator[](const std::string& uri) {
  std::lock_guard lock(_clientsLock);
  // An unseen address inserts a null entry; if construction throws, as for an empty address, it
  // stays null and the next lookup tries again.
  auto& client = _clients[uri];
  if (!client) client = std::make_unique<NetworkClient>(uri, _authenticator, _defaultSerializer, _settings);
  return *client;
}

}  // namespace Tavrin::Networking
