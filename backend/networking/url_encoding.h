// The query and form encoding of the backend: UTF-8 bytes; letters, digits and - _ . ! * ( )
// stay; a space becomes "+"; every other byte becomes %XX with upper-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace Tavrin::Networking {

std::string UrlEncode(std::string_view text);
// "+" becomes a space and %XX its byte; a malformed escape stays as written.
std::string UrlDecode(std::string_view text);

}  // namespace Tavrin::Networking
