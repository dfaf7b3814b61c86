// NetworkClient: sends requests to one base address. Every send builds its request, makes a
// fresh HTTP session (transport with the chosen proxy, behind NetworkLoggerHandler), lets the
// authenticator add its headers and sends.
//
// Contract:
// - SendRequest returns the reply text (or, typed, the reply deserialized by the request's
//   deserializer or the client's default) and fails with the underlying error: std::invalid_argument
//   for validation, UnsuccessfulStatusError for a non-2xx status, HttpRequestError for the
//   transport, OperationCancelledError, DeserializationError.
// - SafeSendRequest never fails: every outcome becomes a NetworkResponse. A non-2xx reply gives
//   its status code and class without reading the body.
// - Sends on one client run concurrently; they share no mutable state. Tasks complete on the
//   worker pool.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/core/async.h"
#include "backend/core/cancellation.h"
#include "backend/networking/authenticator.h"
#include "backend/networking/curl_transport.h"
#include "backend/networking/network_request.h"
#include "backend/networking/network_response.h"
#include "backend/networking/proxy_choice.h"
#include "backend/networking/serializer.h"

namespace Tavrin::Networking {

struct NetworkClientSettings {
  // The facade's proxy workaround flag, read at every send; unset means clear.
  std::function<bool()> useProxyWorkaround;
  // Extra trusted certificates (PEM) for TLS; unset means the system's store only.
  std::optional<std::string> caFile;
  // Where the desktop proxy is read from; unset means the process environment.
  EnvironmentLookup environment;
  // The transport's bounds (stall limit, reply cap) and the device's reachability; the proxy
  // and trust above take precedence over the ones given here.
  TransportSettings transport;
};

class NetworkClient {
 public:
  using RequestPtr = std::shared_ptr<INetworkRequest>;

  // Fails with std::invalid_argument naming "baseUri" when the address is absent or empty.
  NetworkClient(std::optional<std::string> baseUri, std::shared_ptr<IAuthenticator> authenticator,
                std::shared_ptr<IDeserializer> defaultDeserializer, NetworkClientSettings settings = {});

  const std::string& BaseUri() const { return _baseUri; }

  Core::Task<std::string> SendRequest(RequestPtr request, Core::CancellationToken cancellationToken = {});
  template <class T>
  Core::Task<T> SendRequest(RequestPtr request, Core::CancellationToken cancellationToken = {});

  Core::Task<NetworkResponse<std::string>> SafeSendRequest(RequestPtr request,
                                                           Core::CancellationToken cancellationToken = {});
  template <class T>
  Core::Task<NetworkResponse<T>> SafeSendRequest(RequestPtr request, Core::CancellationToken cancellationToken = {});

 private:
  Core::Task<HttpResponseMessage> Exchange(RequestPtr request, Core::CancellationToken cancellationToken);
  IDeserializer& DeserializerFor(const INetworkRequest& request) const;

  std::string _baseUri;
  std::shared_ptr<IAuthenticator> _authenticator;
  std::shared_ptr<IDeserializer> _defaultDeserializer;
  NetworkClientSettings _settings;
};

template <class T>
Core::Task<T> NetworkClient::SendRequest(RequestPtr request, Core::CancellationToken cancellationToken) {
  std::string text = co_await SendRequest(request, cancellationToken);
  co_return DeserializeAs<T>(DeserializerFor(*request), text);
}

template <class T>
Core::Task<NetworkResponse<T>> NetworkClient::SafeSendRequest(RequestPtr request,
                                                              Core::CancellationToken cancellationToken) {
  std::exception_ptr error;
  try {
    HttpResponseMessage response = co_await Exchange(request, cancellationToken);
    if (!response.IsSuccessStatusCode()) co_return NetworkResponse<T>::FromStatusCode(response.statusCode);
    co_return NetworkResponse<T>::FromData(DeserializeAs<T>(DeserializerFor(*request), response.body));
  } catch (...) {
    error = std::current_exception();
  }
  co_return NetworkResponse<T>::FromError(error);
}

}  // namespace Tavrin::Networking
