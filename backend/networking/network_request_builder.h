// NetworkRequestBuilder: turns a request description into an HTTP request.
//
// Contract of Build(request):
// - POST and PUT carry a body: the request's serializer (or the shared DefaultJsonSerializer)
//   applied to Parameters, absent ones included, so these methods always have a body. Before
//   that, a present Parameters map with an absent value fails with std::invalid_argument
//   "Parameter <name> value is null".
// - The URI is Path resolved against BaseUri as a relative reference.
// - The query: Parameters' pairs for methods without a body, then UriParameters' pairs; an
//   identical pair occurs once, at its first place. Pairs follow an existing query after "&".
//   An absent value gives no pair, a list one "name[]=element" pair per element.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/networking/http_message.h"
#include "backend/networking/network_request.h"

namespace Tavrin::Networking {

class NetworkRequestBuilder {
 public:
  static HttpRequestMessage Build(const INetworkRequest& request);

  NetworkRequestBuilder& SetUri(std::string uri);
  NetworkRequestBuilder& SetMethod(std::string method);
  // An absent body leaves the current one.
  NetworkRequestBuilder& SetBody(std::optional<HttpContent> body);
  HttpRequestMessage Build() const { return _message; }

  // Standard relative-reference resolution; std::invalid_argument for an unusable address.
  static std::string ResolveUri(const std::string& baseUri, const std::string& path);
  // The encoded pairs of one map, in map order.
  static std::vector<std::string> QueryPairs(const ParameterMap& parameters);

 private:
  HttpRequestMessage _message;
};

}  // namespace Tavrin::Networking
