/*
 * Runs one HTTP exchange per send and turns its outcome into text, an exception or a response
 * object. SendRequest and SafeSendRequest both go through Exchange, which builds the message, sets
 * up transport and session, and awaits the reply. They differ in how failure comes back: the first
 * throws, the second packs it into a NetworkResponse.
 */
#include "backend/networking/network_client.h"

#include <stdexcept>

#include "backend/networking/curl_transport.h"
#include "backend/networking/default_json_serializer.h"
#include "backend/networking/network_logger_handler.h"
#include "backend/networking/network_request_builder.h"
#include "engine/core/paths.h"

namespace Tavrin::Networking {

NetworkClient::NetworkClient(std::optional<std::string> baseUri, std::shared_ptr<IAuthenticator> authenticator,
                             std::shared_ptr<IDeserializer> defaultDeserializer, NetworkClientSettings settings)
    : _authenticator(std::move(authenticator)),
      _defaultDeserializer(std::move(defaultDeserializer)),
      _settings(std::move(settings)) {
  if (!baseUri || baseUri->empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'baseUri')");
  _baseUri = *baseUri;
  // DeserializerFor dereferences the default without a check, so a null one must be replaced here.
  if (!_defaultDeserializer) _defaultDeserializer = std::make_shared<DefaultJsonSerializer>();
  if (!_settings.environment) _settings.environment = Engine::GetEnvironment;
}

// The local shared_ptr is gone on return; the reference relies on the request still owning its
// deserializer, so callers keep the request until parsing ends.
IDeserializer& NetworkClient::DeserializerFor(const INetworkRequest& request) const {
  auto deserializer = request.Deserializer();
  return deserializer ? *deserializer : *_defaultDeserializer;
}

Core::Task<HttpResponseMessage> NetworkClient::Exchange(RequestPtr request, Core::CancellationToken cancellationToken) {
  if (!request) throw std::invalid_argument("Value cannot be null. (Parameter 'request')");
  HttpRequestMessage message = NetworkRequestBuilder::Build(*request);
  bool useProxy = _settings.useProxyWorkaround && _settings.useProxyWorkaround();
  // A copy, so that the proxy and certificate file set for this send never touch the settings
  // shared by concurrent sends.
  TransportSettings transport = _settings.transport;
  transport.proxy = ProxyChoice::For(_baseUri, useProxy, _settings.environment);
  transport.caFile = _settings.caFile;
  HttpSession session(_baseUri, std::make_unique<NetworkLoggerHandler>(std::make_unique<CurlTransport>(transport)));
  // The authenticator takes the session as well as the message, so it must run once the session
  // exists and before the send.
  if (_authenticator) message = _authenticator->Authenticate(session, std::move(message));
  // Awaiting here keeps the local session alive until the reply arrives; handing back the inner
  // task would destroy it too early.
  co_return co_await session.Send(std::move(message), cancellationToken);
}

Core::Task<std::string> NetworkClient::SendRequest(RequestPtr request, Core::CancellationToken cancellationToken) {
  HttpResponseMessage response = co_await Exchange(std::move(request), cancellationToken);
  if (!response.IsSuccessStatusCode()) throw UnsuccessfulStatusError(response.statusCode);
  co_return std::move(response.body);
}

Core::Task<NetworkResponse<std::string>> NetworkClient::SafeSendRequest(RequestPtr request,
                                                                        Core::CancellationToken cancellationToken) {
  std::exception_ptr error;
  try {
    HttpResponseMessage response = co_await Exchange(std::move(request), cancellationToken);
    // A 404 becomes a ClientError result with code 404 here, while SendRequest throws for the same
    // reply.
    if (!response.IsSuccessStatusCode()) co_return NetworkResponse<std::string>::FromStatusCode(response.statusCode);
    co_return NetworkResponse<std::string>::FromData(std::move(response.body));
  } catch (...) {
    error = std::current_exception();
  }
  co_return NetworkResponse<std::string>::FromError(error);
}

}  // namespace Tavrin::Networking
