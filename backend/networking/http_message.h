// The HTTP messages the layer builds and receives: a method, an absolute URI, ordered headers
// and an optional body; a response's status, headers and body text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/networking/serializer.h"

namespace Tavrin::Networking {

class HttpHeaders {
 public:
  // Fails with std::invalid_argument for a name that is not an HTTP token or a value with a
  // control character.
  void Add(const std::string& name, const std::string& value);
  // Skips the value's format check; the transport still refuses line breaks in any header.
  void AddWithoutValidation(const std::string& name, const std::string& value);
  std::optional<std::string> Get(std::string_view name) const;  // case-insensitive, first match
  const std::vector<std::pair<std::string, std::string>>& Items() const { return _items; }
  void Clear() { _items.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> _items;
};

bool IsBodyMethod(std::string_view method);

struct HttpRequestMessage {
  std::string method = "GET";
  std::string uri;
  HttpHeaders headers;
  std::optional<HttpContent> content;
};

struct HttpResponseMessage {
  int statusCode = 0;
  HttpHeaders headers;
  std::string body;  // empty when the status was not 2xx: such bodies are not read

  bool IsSuccessStatusCode() const { return statusCode >= 200 && statusCode <= 299; }
};

}  // namespace Tavrin::Networking
