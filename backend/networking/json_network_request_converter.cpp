/*
 * Converts requests to the JSON objects kept in the queue and back. Writing goes through
 * DictionaryFromRequest and reading through RequestFrom; the string variants only add dump and
 * parse. The two directions share the same five member names and must change together, or stored
 * requests stop being readable.
 */
#include "backend/networking/json_network_request_converter.h"

#include <algorithm>
#include <cctype>

namespace Tavrin::Networking {
namespace {

Value MapOrNull(const ParameterMap* map) { return map ? Value(*map) : Value(nullptr); }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

// A missing method becomes "GET" and a missing path stays null. A missing base URI becomes an
// empty string, which RequestFrom refuses.
Value JsonNetworkRequestConverter::DictionaryFromRequest(const INetworkRequest& request) const {
  Value item = Value::object();
  item["base_uri"] = request.BaseUri().value_or("");
  item["path"] = request.Path() ? Value(*request.Path()) : Value(nullptr);
  item["method"] = Upper(request.Method().value_or("GET"));
  item["params"] = MapOrNull(request.Parameters());
  item["uri_params"] = MapOrNull(request.UriParameters());
  return item;
}

std::shared_ptr<NetworkRequest> JsonNetworkRequestConverter::RequestFrom(const Value& item) const {
  if (!item.is_object()) return nullptr;
  for (const char* member : {"base_uri", "path", "method", "params", "uri_params"}) {
    // Must precede the lookups below: operator[] on a const value requires the key to exist.
    if (!item.contains(member)) return nullptr;
  }
  const Value& baseUri = item["base_uri"];
  const Value& path = item["path"];
  const Value& method = item["method"];
  const Value& params = item["params"];
  const Value& uriParams = item["uri_params"];
  std::string base = baseUri.is_string() ? baseUri.get<std::string>() : std::string();
  if (base.empty()) return nullptr;  // no server to send it to
  if (!method.is_string() || method.get_ref<const std::string&>().empty()) return nullptr;
  if (!path.is_string() && !path.is_null()) return nullptr;
  if (!params.is_object() && !params.is_null()) return nullptr;
  if (!uriParams.is_object() && !uriParams.is_null()) return nullptr;
  auto request = std::make_shared<NetworkRequest>(
      base, path.is_string() ? std::optional<std::string>(path.get<std::string>()) : std::nullopt,
      method.get<std::string>());
  // get_ref hands out the object without a copy, which works only while ParameterMap is the object
  // type of Value.
  if (params.is_object()) request->AddParameters(params.get_ref<const ParameterMap&>());
  if (uriParams.is_object()) request->AddUriParameters(uriParams.get_ref<const ParameterMap&>());
  return request;
}

std::string JsonNetworkRequestConverter::JsonFromRequest(const INetworkRequest& request) const {
  return DictionaryFromRequest(request).dump();
}

std::shared_ptr<NetworkRequest> JsonNetworkRequestConverter::RequestFromJson(
    const std::optional<std::string>& json) const {
  if (!json) return nullptr;
  // With exceptions turned off, malformed text gives a discarded value instead of a throw, so bad
  // input ends as null.
  Value parsed = Value::parse(*json, nullptr, false);
  if (parsed.is_discarded()) return nullptr;
  return RequestFrom(parsed);
}

}  // namespace Tavrin::Networking
