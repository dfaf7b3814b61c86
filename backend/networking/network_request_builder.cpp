/*
 * Turns a request description into a method, an absolute URI and, for body methods, serialized
 * content. Build validates first, then collects encoded query pairs, resolves the path against the
 * base address, joins the query on and serializes the body last. Address parsing and resolution
 * are left to libcurl's URL functions, whose handles and strings are released by the two deleters.
 */
#include "backend/networking/network_request_builder.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "backend/networking/default_json_serializer.h"
#include "backend/networking/url_encoding.h"

namespace Tavrin::Networking {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// The query has to go before the fragment: "/p?x=1#f" joined with "a=2" gives "/p?x=1&a=2#f", and
// "/p" gives "/p?a=2".
std::string JoinQuery(const std::string& uri, const std::string& query) {
  auto fragmentAt = uri.find('#');
  std::string head = uri.substr(0, fragmentAt);
  std::string fragment = fragmentAt == std::string::npos ? "" : uri.substr(fragmentAt);
  head += head.find('?') == std::string::npos ? "?" : "&";
  return head + query + fragment;
}

}  // namespace

std::string NetworkRequestBuilder::ResolveUri(const std::string& baseUri, const std::string& path) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) throw std::bad_alloc();
  if (curl_url_set(url.get(), CURLUPART_URL, baseUri.c_str(), 0) != CURLUE_OK) {
    throw std::invalid_argument("Invalid base address: " + baseUri);
  }
  // Setting a URL on a handle that already holds one makes libcurl resolve it as a relative
  // reference: against a base path "/a/b", "c" gives "/a/c" and "/c" gives "/c". An empty path
  // keeps the base as it is.
  if (!path.empty() && curl_url_set(url.get(), CURLUPART_URL, path.c_str(), 0) != CURLUE_OK) {
    throw std::invalid_argument("Invalid request path: " + path);
  }
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text) {
    throw std::invalid_argument("Invalid request address: " + baseUri + path);
  }
  // libcurl allocated the text, so curl_free must release it, even if copying it into the string
  // throws.
  std::unique_ptr<char, CurlTextDeleter> owned(text);
  return std::string(text);
}

std::vector<std::string> NetworkRequestBuilder::QueryPairs(const ParameterMap& parameters) {
  std::vector<std::string> pairs;
  for (const auto& [name, value] : parameters) {
    if (value.is_null()) continue;
    if (value.is_array()) {
      // The brackets stay unencoded while name and element are encoded; an empty list gives no
      // pair at all.
      for (const auto& element : value) pairs.push_back(UrlEncode(name) + "[]=" + UrlEncode(ValueText(element)));
    } else {
      pairs.push_back(UrlEncode(name) + "=" + UrlEncode(ValueText(value)));
    }
  }
  return pairs;
}

HttpRequestMessage NetworkRequestBuilder::Build(const INetworkRequest& request) {
  if (!request.Method() || request.Method()->empty()) throw std::invalid_argument("The request has no method");
  if (!request.BaseUri()) throw std::invalid_argument("The request has no base address");
  const std::string& method = *request.Method();
  bool hasBody = IsBodyMethod(method);
  const ParameterMap* parameters = request.Parameters();

  if (hasBody && parameters) {
    // Just the top-level values are checked, so a null inside a list passes on to the serializer.
    for (const auto& [name, value] : *parameters) {
      if (value.is_null()) throw std::invalid_argument("Parameter " + name + " value is null");
    }
  }

  std::vector<std::string> pairs;
  auto unite = [&pairs](const ParameterMap& map) {
    for (auto& pair : QueryPairs(map)) {
      // Whole encoded pairs are compared, not names: a=1 from both maps appears once, while a=1
      // and a=2 both stay. Equal elements within one list also collapse into one pair.
      if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(std::move(pair));
    }
  };
  if (!hasBody && parameters) unite(*parameters);
  if (const ParameterMap* uriParameters = request.UriParameters(); uriParameters && !uriParameters->empty()) {
    unite(*uriParameters);
  }

  std::string uri = ResolveUri(*request.BaseUri(), request.Path().value_or(""));
  if (!pairs.empty()) {
    std::string query;
    for (const auto& pair : pairs) {
      if (!query.empty()) query += '&';
      query += pair;
    }
    uri = JoinQuery(uri, query);
  }

  NetworkRequestBuilder builder;
  builder.SetUri(std::move(uri)).SetMethod(method);
  if (hasBody) {
    // Created at the first body request that gets here and shared by later ones; C++ makes this
    // initialization thread-safe.
    static DefaultJsonSerializer sharedSerializer;
    ISerializer& serializer = request.Serializer() ? *request.Serializer() : sharedSerializer;
    // The parameters pointer may be null here, and the serializer is still called, so it has to
    // accept null.
    builder.SetBody(serializer.Serialize(parameters));
  }
  return builder.Build();
}

NetworkRequestBuilder& NetworkRequestBuilder::SetUri(std::string uri) {
  _message.uri = std::move(uri);
  return *this;
}

NetworkRequestBuilder& NetworkRequestBuilder::SetMethod(std::string method) {
  _message.method = std::move(method);
  return *this;
}

NetworkRequestBuilder& NetworkRequestBuilder::SetBody(std::optional<HttpContent> body) {
  if (body) _message.content = std::move(body);
  return *this;
}

}  // namespace Tavrin::Networking
