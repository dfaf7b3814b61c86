// NetworkClientFactory: one NetworkClient per base address, created on first lookup with the
// factory's authenticator and a shared DefaultJsonSerializer as default deserializer. Lookups
// are serialised, so concurrent lookups of one address return the same client; clients live as
// long as the factory.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend/networking/default_json_serializer.h"
#include "backend/networking/network_client.h"

namespace Tavrin::Networking {

class NetworkClientFactory {
 public:
  explicit NetworkClientFactory(std::shared_ptr<IAuthenticator> authenticator, NetworkClientSettings settings = {});

  NetworkClient& operator[](const std::string& uri);

 private:
  std::mutex _clientsLock;
  std::map<std::string, std::unique_ptr<NetworkClient>> _clients;
  std::shared_ptr<IAuthenticator> _authenticator;
  std::shared_ptr<DefaultJsonSerializer> _defaultSerializer;
  NetworkClientSettings _settings;
};

}  // namespace Tavrin::Networking
