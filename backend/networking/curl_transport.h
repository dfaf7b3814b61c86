// CurlTransport: the end of an HTTP session — one libcurl exchange on one fresh easy handle.
//
// Contract:
// - gzip and deflate replies are decoded (and only those are advertised); TLS peers and host
//   names are verified (against `caFile` when given, else the system's store); redirects are
//   followed over http(s) only, and never from https down to plain http.
// - A reply body (after decoding) larger than `maxReplyBytes` fails the send (HttpRequestError).
// - No send holds a thread for ever: connecting is bounded by `connectTimeout`, and a transfer
//   that moves no byte for `stallLimit` ends as a time-out (OperationCancelledError). A
//   cancelled token ends the send at once, even one still waiting for a blocking-pool thread.
// - `reachable` false (the device is offline) fails at once with a connection-level error.
// - `proxy` absent means no proxy at all (the proxy environment variables are ignored).
// - The body of a non-2xx reply is not read: the exchange stops after its headers.
// - Failures: a connection-level cause (resolution, refused, reset) gives HttpRequestError with
//   ConnectionLevel(); other transport failures HttpRequestError; the token, or a transport
//   time-out, OperationCancelledError; a header with a line break std::invalid_argument.
// The blocking exchange runs on the SDK's blocking pool; the awaiting task resumes on its own.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "backend/networking/http_message_handler.h"

namespace Tavrin::Networking {

struct TransportSettings {
  // The documented cap on a reply body: the SDK's replies are small JSON documents.
  static constexpr std::size_t DEFAULT_MAX_REPLY_BYTES = 8u << 20;

  std::optional<std::string> proxy;   // "host:port" or a proxy URL
  std::optional<std::string> caFile;  // extra trust for TLS (tests, development servers)
  std::chrono::seconds connectTimeout{20};
  std::chrono::seconds stallLimit{30};
  std::size_t maxReplyBytes = DEFAULT_MAX_REPLY_BYTES;
  std::function<bool()> reachable;  // unset: always reachable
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
