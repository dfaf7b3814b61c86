// IAuthenticator: called with the session and the built request just before it is sent; returns
// the request to send (normally the same one with its headers added). Implementations must never
// log the headers they add.
#pragma once

#include "backend/networking/http_message.h"
#include "backend/networking/http_message_handler.h"

namespace Tavrin::Networking {

class IAuthenticator {
 public:
  virtual ~IAuthenticator() = default;
  virtual HttpRequestMessage Authenticate(const HttpSession& client, HttpRequestMessage request) = 0;
};

}  // namespace Tavrin::Networking
