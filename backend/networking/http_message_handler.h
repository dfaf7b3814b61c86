// IHttpMessageHandler: one stage of an HTTP session's pipeline (a delegating stage, or the
// transport at its end). HttpSession is the pipeline of one send with its base address; it is
// made fresh for every send and dropped when the send ends.
#pragma once

#include <memory>
#include <string>

#include "backend/core/async.h"
#include "backend/core/cancellation.h"
#include "backend/networking/http_message.h"

namespace Tavrin::Networking {

class IHttpMessageHandler {
 public:
  virtual ~IHttpMessageHandler() = default;
  virtual Core::Task<HttpResponseMessage> Send(HttpRequestMessage request, Core::CancellationToken token) = 0;
};

class HttpSession {
 public:
  HttpSession(std::string baseAddress, std::unique_ptr<IHttpMessageHandler> handler)
      : _baseAddress(std::move(baseAddress)), _handler(std::move(handler)) {}

  const std::string& BaseAddress() const { return _baseAddress; }
  Core::Task<HttpResponseMessage> Send(HttpRequestMessage request, Core::CancellationToken token) {
    return _handler->Send(std::move(request), token);
  }

 private:
  std::string _baseAddress;
  std::unique_ptr<IHttpMessageHandler> _handler;
};

}  // namespace Tavrin::Networking
