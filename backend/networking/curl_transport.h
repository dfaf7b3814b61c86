// CurlTransport: the end of an HTTP session — one libcurl exchange on one fresh easy handle.
//
// Contract:
// - gzip and deflate replies are decoded; TLS peers and host names are verified (against
//   `caFile` when given, else the system's store); redirects are followed over http(s) only.
// - `proxy` absent means no proxy at all (the proxy environment variables are ignored).
// - The body of a non-2xx reply is not read: the exchange stops after its headers.
// - Failures: a connection-level cause (resolution, refused, reset) gives HttpRequestError with
//   ConnectionLevel(); other transport failures HttpRequestError; the token, or a transport
//   time-out, OperationCancelledError; a header with a line break std::invalid_argument.
// The blocking exchange runs on the SDK's blocking pool; the awaiting task resumes on its own.
#pragma once

#include <optional>
#include <string>

#include "backend/networking/http_message_handler.h"

namespace Tavrin::Networking {

struct TransportSettings {
  std::optional<std::string> proxy;   // "host:port" or a proxy URL
  std::optional<std::string> caFile;  // extra trust for TLS (tests, development servers)
};

class CurlTransport final : public IHttpMessageHandler {
 public:
  explicit CurlTransport(TransportSettings settings) : _settings(std::move(settings)) {}
  Core::Task<HttpResponseMessage> Send(HttpRequestMessage request, Core::CancellationToken token) override;

  // The blocking exchange itself (benchmarks and the blocking pool call it).
  static HttpResponseMessage Perform(const HttpRequestMessage& request, const Core::CancellationToken& token,
                                     const TransportSettings& settings);

 private:
  TransportSettings _settings;
};

}  // namespace Tavrin::Networking
