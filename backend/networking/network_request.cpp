/*
 * Collects a request's parameters in two maps that come into being with the first entry. The
 * adders go through Put, which creates the map if needed and overwrites a value already there.
 * They return the request itself, so calls can be chained.
 */
#include "backend/networking/network_request.h"

namespace Tavrin::Networking {
namespace {

// A null value is stored as given; the request builder later rejects it in body parameters and
// skips it in a query.
void Put(std::optional<ParameterMap>& map, const std::string& name, Value value) {
  if (!map) map.emplace();
  (*map)[name] = std::move(value);  // ordered map: a present name keeps its place
}

}  // namespace

NetworkRequest::NetworkRequest(std::optional<std::string> baseUri, std::optional<std::string> path,
                               std::optional<std::string> method, std::shared_ptr<ISerializer> serializer,
                               std::shared_ptr<IDeserializer> deserializer)
    : _baseUri(std::move(baseUri)),
      _path(std::move(path)),
      _method(std::move(method)),
      _serializer(std::move(serializer)),
      _deserializer(std::move(deserializer)) {}

NetworkRequest& NetworkRequest::AddParameter(const std::string& name, Value value) {
  Put(_parameters, name, std::move(value));
  return *this;
}

NetworkRequest& NetworkRequest::AddParameter(const Parameter& parameter) {
  return AddParameter(parameter.Name, parameter.Value);
}

NetworkRequest& NetworkRequest::AddParameters(const ParameterMap* parameters) {
  if (!parameters) return *this;
  for (const auto& [name, value] : *parameters) Put(_parameters, name, value);
  return *this;
}

NetworkRequest& NetworkRequest::AddParameters(const NameValueCollection& parameters) {
  for (const auto& [name, values] : parameters) {
    // Each value overwrites the one before, so a key with values 1 and 2 ends as 2; a key without
    // values adds nothing.
    for (const auto& value : values) Put(_parameters, name, value);
  }
  return *this;
}

NetworkRequest& NetworkRequest::AddUriParameter(const std::string& name, Value value) {
  Put(_uriParameters, name, std::move(value));
  return *this;
}

NetworkRequest& NetworkRequest::AddUriParameters(const ParameterMap* parameters) {
  // Null, like an empty map, leaves _uriParameters as it was, so UriParameters() still returns
  // null if nothing was added before.
  if (!parameters) return *this;
  for (const auto& [name, value] : *parameters) Put(_uriParameters, name, value);
  return *this;
}

}  // namespace Tavrin::Networking
