// NetworkResponseStatus: the outcome class of a safe send. Callers (the session start, the
// request queue, remote configuration) decide on it alone, so every failure maps to exactly one.
#pragma once

#include <cstdint>
#include <string_view>

namespace Tavrin::Networking {

enum class NetworkResponseStatus : std::int32_t {
  Success = 0,          // 2xx and the body was read (and deserialized)
  Cancelled = 1,        // the caller's token, or a time-out cancellation of the transport
  RequestError = 2,     // the HTTP layer failed, not at the connection level
  ConnectionError = 3,  // no network, name resolution, refused or reset connection
  ClientError = 4,      // 400..499
  ServerError = 5,      // 500..599
  GeneralError = 6,     // any other status, and every other failure
};

constexpr std::string_view ToString(NetworkResponseStatus status) {
  switch (status) {
    case NetworkResponseStatus::Success:
      return "Success";
    case NetworkResponseStatus::Cancelled:
      return "Cancelled";
    case NetworkResponseStatus::RequestError:
      return "RequestError";
    case NetworkResponseStatus::ConnectionError:
      return "ConnectionError";
    case NetworkResponseStatus::ClientError:
      return "ClientError";
    case NetworkResponseStatus::ServerError:
      return "ServerError";
    case NetworkResponseStatus::GeneralError:
      return "GeneralError";
  }
  return "Unknown";
}

}  // namespace Tavrin::Networking
