// NetworkLoggerHandler: the delegating stage between the client and the transport. It passes
// requests and responses through unchanged and writes nothing: no HTTP traffic (and so no token)
// is ever logged by this layer.
#pragma once

#include "backend/networking/http_message_handler.h"

namespace Tavrin::Networking {

class NetworkLoggerHandler final : public IHttpMessageHandler {
 public:
  explicit NetworkLoggerHandler(std::unique_ptr<IHttpMessageHandler> inner) : _inner(std::move(inner)) {}
  Core::Task<HttpResponseMessage> Send(HttpRequestMessage request, Core::CancellationToken token) override {
    co_return co_await _inner->Send(std::move(request), token);
  }

 private:
  std::unique_ptr<IHttpMessageHandler> _inner;
};

}  // namespace Tavrin::Networking
